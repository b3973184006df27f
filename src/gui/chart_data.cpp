// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/chart_data.h"

#include "evidence/fair_reference.h"
#include "evidence/range_findings.h"
#include "gui/window_run_record.h"

namespace vardello {

// Turns the lifetime counts and the recorded random throws into the one input the charts draw
// from. ChartInputOf copies the counts first, then adds the batch statistics that ChartBatchesOf
// derives from the record, and the record's checkpoints last. The reference may be null; it is
// handed on as it is, and has_reference tells which.
ChartBatches ChartBatchesOf(const RandomThrowRecord& random_throws, int queue_size) {
  const BatchMeans& batches = random_throws.Batches();
  const FairReference* reference = ShippedFairReference(queue_size);
  ChartBatches out;
  out.range_numbers = DescribeRangeNumbers(batches);
  out.gap_classes = DescribeGapClasses(batches, reference);
  out.batches = static_cast<int>(batches.Batches().size());
  out.has_reference = reference != nullptr;
  out.charted = random_throws.OnlyRandomThrowsCounted();
  return out;
}

ChartInput ChartInputOf(const LifetimeCounts& counts, const RandomThrowRecord* random_throws,
                        int queue_size) {
  ChartInput input;
  input.range_numbers = counts.range_numbers;
  input.map_numbers = counts.map_numbers;
  input.cells_216 = counts.cells_216;
  input.gaps = counts.gaps;
  // With no record an empty BatchMeans takes its place, so the gap classes are still described
  // against the reference.
  if (random_throws == nullptr) {
    ChartBatches none;
    none.has_reference = ShippedFairReference(queue_size) != nullptr;
    none.gap_classes = DescribeGapClasses(BatchMeans{}, ShippedFairReference(queue_size));
    AddBatchMeans(input, none);
    return input;
  }
  AddBatchMeans(input, ChartBatchesOf(*random_throws, queue_size));
  AddCheckpoints(input, random_throws->Checkpoints());
  return input;
}

}  // namespace vardello
