// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/fair_reference.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace vardello {

// The text of data/fair_dice_reference.json, built into the program.
extern const char* const kFairDiceReferenceJson;

// Names and counts the classes of gap lengths and loads the fair-dice reference that is built into
// the program. A class starts one past the last length of the class before it, and GapClassName
// and GapClassCount derive these bounds in the same way, so a label fits its count; both need a
// gap_class from 0 to kGapClassCount - 1. ParseFairReference checks the text against these names
// and lengths, and ShippedFairReference hands out the parsed result.
std::string GapClassName(int gap_class) {
  const int last = kGapClassLast[static_cast<std::size_t>(gap_class)];
  const int first = gap_class == 0 ? 1 : kGapClassLast[static_cast<std::size_t>(gap_class - 1)] + 1;
  // The last bin also holds the longer gaps, hence the plus sign. For gap_class 3 the limits 3 and
  // 5 give first = 4 and the name "4-5".
  if (last == kGapBinCount) return std::to_string(first) + "+";
  if (first == last) return std::to_string(first);
  return std::to_string(first) + "-" + std::to_string(last);
}

// Bin gap - 1 of the histogram holds the gaps of that length: gap_class 4 covers the lengths 6 to
// 8 and adds the bins 5, 6 and 7.
std::int64_t GapClassCount(const RangeCounts& counts, int gap_class) {
  const int last = kGapClassLast[static_cast<std::size_t>(gap_class)];
  const int first = gap_class == 0 ? 1 : kGapClassLast[static_cast<std::size_t>(gap_class - 1)] + 1;
  std::int64_t total = 0;
  for (int gap = first; gap <= last; ++gap) total += counts.gaps[static_cast<std::size_t>(gap - 1)];
  return total;
}

namespace {

// Both keys are required: at() throws on a missing one, and ParseFairReference turns that into its
// own error.
ReferenceValue ReadValue(const nlohmann::json& node) {
  return ReferenceValue{node.at("value").get<double>(), node.at("standard_error").get<double>()};
}

}  // namespace

FairReference ParseFairReference(std::string_view text) {
  try {
    const nlohmann::json doc = nlohmann::json::parse(text);
    FairReference reference;
    reference.queue_size = doc.at("queue_size").get<int>();
    reference.command = doc.at("command").get<std::string>();
    reference.version = doc.at("version").get<std::string>();
    reference.replications = doc.at("replications").get<std::int64_t>();
    reference.throws_per_replication = doc.at("throws_per_replication").get<std::int64_t>();
    reference.throws = doc.at("throws").get<std::int64_t>();
    reference.hit_rate = ReadValue(doc.at("hit_rate"));
    reference.share_37 = ReadValue(doc.at("share_37"));
    reference.share_38 = ReadValue(doc.at("share_38"));
    reference.first_share = ReadValue(doc.at("first_share"));
    const nlohmann::json& classes = doc.at("gap_classes");
    const nlohmann::json& law = doc.at("gap_law");
    // The lengths are checked before the loops because operator[] on a constant JSON array does no
    // range check.
    if (classes.size() != kGapClassCount || law.size() != kGapBinCount) {
      throw std::runtime_error("the gap classes or the gap law have the wrong length");
    }
    for (int c = 0; c < kGapClassCount; ++c) {
      const nlohmann::json& node = classes[static_cast<std::size_t>(c)];
      // Matching the name at each position rejects a reference made with other class limits, whose
      // shares would otherwise be compared with the wrong classes.
      if (node.at("gaps").get<std::string>() != GapClassName(c)) {
        throw std::runtime_error("gap class " + std::to_string(c + 1) + " is not " +
                                 GapClassName(c));
      }
      reference.gap_classes[static_cast<std::size_t>(c)] = ReadValue(node);
    }
    for (int b = 0; b < kGapBinCount; ++b) {
      reference.gap_law[static_cast<std::size_t>(b)] = ReadValue(law[static_cast<std::size_t>(b)]);
    }
    for (const nlohmann::json& row : doc.at("first_replications")) {
      ReferenceReplication r;
      r.replication = row.at("replication").get<std::int64_t>();
      r.seed = row.at("seed").get<std::uint64_t>();
      r.throws = row.at("throws").get<std::int64_t>();
      r.hits = row.at("hits").get<std::int64_t>();
      r.range_37 = row.at("range_37").get<std::int64_t>();
      r.range_38 = row.at("range_38").get<std::int64_t>();
      const nlohmann::json& gaps = row.at("gaps");
      // The loop below reads kGapBinCount entries by index, so a shorter array has to be stopped
      // here.
      if (gaps.size() != kGapBinCount)
        throw std::runtime_error("a replication's gaps have the wrong length");
      for (int b = 0; b < kGapBinCount; ++b)
        r.gaps[static_cast<std::size_t>(b)] = gaps[static_cast<std::size_t>(b)].get<std::int64_t>();
      reference.first_replications.push_back(r);
    }
    return reference;
  } catch (const nlohmann::json::exception& e) {
    // Only the JSON library's errors (bad syntax, missing key, wrong type) are converted here; the
    // runtime errors thrown above pass through with their own text.
    throw std::runtime_error(std::string("fair-dice reference: ") + e.what());
  }
}

const FairReference* ShippedFairReference(int queue_size) {
  // Parsed once, at the first call, and kept until the program ends, so the returned pointer stays
  // valid and the caller must not delete it. If parsing throws, the next call tries again.
  static const FairReference shipped = ParseFairReference(kFairDiceReferenceJson);
  return queue_size == shipped.queue_size ? &shipped : nullptr;
}

}  // namespace vardello
