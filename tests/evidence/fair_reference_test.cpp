// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/fair_reference.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cli/sim_command.h"

namespace vardello {
namespace {

// The shipped fair-dice values came from a long seeded run; its first replications are kept
// with their counts. Running the same command for them again must give the same counts to
// the throw: the values then mean what the data file says they mean for this program.
TEST(FairReference, TheFirstReplicationsOfTheShippedRunRepeat) {
  const FairReference* reference = ShippedFairReference(335);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(ShippedFairReference(100), nullptr);  // measured for the default queue only
  ASSERT_GE(reference->first_replications.size(), 2u);
  EXPECT_GE(reference->throws, reference->replications * reference->throws_per_replication);
  for (std::size_t r = 0; r < 2; ++r) {
    const ReferenceReplication& kept = reference->first_replications[r];
    // Replication r of the run is `vardello-sim --seed (seed + r - 1) --json random:N`.
    const std::string seed = std::to_string(kept.seed);
    const std::string action = "random:" + std::to_string(kept.throws);
    const char* argv[] = {"vardello-sim", "--seed",        seed.c_str(),
                          "--json",       "--no-progress", action.c_str()};
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunSim(6, argv, SimStreams{in, out, err, false}), 0) << err.str();
    const nlohmann::json counts = nlohmann::json::parse(out.str())["random_throws"]["counts"];
    EXPECT_EQ(counts["throws"], kept.throws);
    EXPECT_EQ(counts["hits"], kept.hits) << "replication " << kept.replication;
    EXPECT_EQ(counts["range_numbers"][36], kept.range_37);
    EXPECT_EQ(counts["range_numbers"][37], kept.range_38);
    for (int b = 0; b < kGapBinCount; ++b) {
      EXPECT_EQ(counts["gaps"][static_cast<std::size_t>(b)], kept.gaps[static_cast<std::size_t>(b)])
          << b;
    }
  }
}

TEST(FairReference, AMalformedFileIsRefused) {
  EXPECT_THROW(ParseFairReference("{}"), std::runtime_error);
  EXPECT_THROW(ParseFairReference("not json"), std::runtime_error);
  EXPECT_EQ(GapClassName(0), "1");
  EXPECT_EQ(GapClassName(3), "4-5");
  EXPECT_EQ(GapClassName(9), "65+");
}

}  // namespace
}  // namespace vardello
