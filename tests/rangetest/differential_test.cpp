// The fast range test against the step-by-step one: the same throws, the same clicks, and the
// same state and texts after every throw, over a million throws at the smallest, the default
// and the largest queue.
//
// The number of throws can be set with the environment variable VARDELLO_RANGE_DIFF_THROWS.
// Under AddressSanitizer (CI's second, unoptimised run) 30000 are thrown by default, since
// the step-by-step queue at size 5000 is slow there; the rare paths are then left to the
// tests of their own, and only a run of half a million throws or more must have met them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "core/number_text.h"
#include "rangetest/literal_color_test.h"
#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

std::int64_t TotalThrows() {
  if (const char* text = std::getenv("VARDELLO_RANGE_DIFF_THROWS")) {
    const long long n = std::atoll(text);
    if (n > 0) return n;
  }
#ifdef VARDELLO_SANITIZED_BUILD
  return 30000;
#else
  return 1000000;
#endif
}

// The first difference between the two, or "" when there is none.
std::string Difference(const RangeTest& fast, const LiteralRangeTest& literal) {
  const RangeTestState& a = fast.State();
  const RangeTestState& b = literal.State();
  std::ostringstream out;
#define SAME(field)                                                          \
  if (!(a.field == b.field)) {                                               \
    out << #field << ": fast " << +a.field << ", step by step " << +b.field; \
    return out.str();                                                        \
  }
#define SAME_ARRAY(field)       \
  if (!(a.field == b.field)) {  \
    out << #field << " differ"; \
    return out.str();           \
  }
  SAME(QueueSize);
  SAME(CurrentColor);
  SAME(StartIndex);
  SAME(HighestStartIndex);
  SAME(ExtendedAreaSize);
  SAME(Divider);
  SAME(HitCount);
  SAME(LastHitIndex);
  SAME(DeltaSum);
  SAME(ShrinkPending);
  SAME(TieBreaker);
  SAME(CountingTies);
  SAME(FeedFirstCount);
  SAME(FeedSecondCount);
  SAME(FeedHitCount);
  SAME(FeedLastHitIndex);
  SAME(FeedDeltaSum);
  SAME(WorstDelta);
  SAME(GridSource);
  SAME(GridMeasure);
  SAME(GridRollSet);
  SAME(RangeMeasure);
  SAME(PopStartIndex);
  SAME(PopState);
  SAME(LastPopped);
  SAME(OthersWorstSum);
  SAME_ARRAY(CellCounts);
  SAME_ARRAY(Range38Counts);
  SAME_ARRAY(MapIndexCounts);
  SAME_ARRAY(DeltaHistogram);
  SAME_ARRAY(WorstStats38);
  SAME_ARRAY(WorstStats36);
#undef SAME
#undef SAME_ARRAY
  for (int k = 0; k < kHitsSlots; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    if (a.HitsPanel[slot] != b.HitsPanel[slot]) {
      out << "slot " << k << ": fast \"" << a.HitsPanel[slot] << "\", step by step \""
          << b.HitsPanel[slot] << "\"";
      return out.str();
    }
  }
  const RangeThrowResult& x = fast.LastThrow();
  const RangeThrowResult& y = literal.LastThrow();
  if (x.feed != y.feed || x.map_number != y.map_number || x.range_number != y.range_number ||
      x.first != y.first || x.second != y.second || x.hit != y.hit) {
    return "last throw differs";
  }
  return "";
}

std::string QueueDifference(const RangeTest& fast, const LiteralRangeTest& literal, int from) {
  const int size = fast.State().QueueSize;
  for (int n = from; n <= size; ++n) {
    if (fast.State().Queue.At(n, size) != literal.Position(n)) {
      return "queue position " + std::to_string(n);
    }
  }
  return "";
}

std::string FormDifference(const MainForm& a, const MainForm& b) {
  auto x = a.Controls().begin();
  auto y = b.Controls().begin();
  for (; x != a.Controls().end(); ++x, ++y) {
    if (x->Text() != y->Text() || x->BackColor() != y->BackColor() ||
        x->Enabled() != y->Enabled()) {
      return std::string(x->Name()) + "(" + std::to_string(x->Index()) + "): fast \"" + x->Text() +
             "\", step by step \"" + y->Text() + "\"";
    }
  }
  return "";
}

std::string GapBoxDifference(MainForm& a, MainForm& b) {
  for (int k = 0; k <= kGapBins + 1; ++k) {
    if (a.Txt_4_1_delta(k).Text() != b.Txt_4_1_delta(k).Text()) {
      return "gap box " + std::to_string(k);
    }
  }
  if (a.TxtDivider.Text() != b.TxtDivider.Text()) return "TxtDivider";
  return "";
}

// Two range tests, one fast and one step by step, each on a bench of its own with the same
// seed, so that their queue fills draw the same dice.
class Pair {
 public:
  Pair() : fast_(fast_bench_.Context()), literal_(literal_bench_.Context()) {}

  RangeBench& FastBench() { return fast_bench_; }
  RangeBench& LiteralBench() { return literal_bench_; }

  template <typename F>
  void Both(F f) {
    f(fast_bench_, fast_.State());
    f(literal_bench_, literal_.State());
  }
  void Reset() {
    fast_.Command1_Click();
    literal_.ColorTest(DiceRoll{}, 0, true);
  }
  void BeginTest() {
    fast_.BeginTest();
    literal_.BeginTest();
  }
  void Throw(const DiceRoll& dice, std::int32_t n) {
    fast_.ColorTest(dice, n, false);
    literal_.ColorTest(dice, n, false);
  }
  void Display(const DiceRoll& dice, std::int32_t n) {
    fast_.DisplayColorTest(dice, n);
    literal_.DisplayColorTest(dice, n);
  }
  // A reset clicked at the k-th event point from now, in the middle of some throw.
  void ResetAtEventPoint(std::int64_t k) {
    fast_bench_.platform.AtDoEventsCall(fast_bench_.platform.DoEventsCalls() + k,
                                        [this] { fast_.Command1_Click(); });
    literal_bench_.platform.AtDoEventsCall(literal_bench_.platform.DoEventsCalls() + k,
                                           [this] { literal_.ColorTest(DiceRoll{}, 0, true); });
  }

  const RangeThrowResult& Last() const { return fast_.LastThrow(); }
  const RangeTestState& FastState() const { return fast_.State(); }
  int QueueSize() const { return fast_.State().QueueSize; }
  std::string StateDifference() const { return Difference(fast_, literal_); }
  std::string Queue(int from) const { return QueueDifference(fast_, literal_, from); }
  std::string Forms() const { return FormDifference(fast_bench_.form, literal_bench_.form); }
  std::string GapBoxes() { return GapBoxDifference(fast_bench_.form, literal_bench_.form); }
  std::string Machines() const {
    if (fast_bench_.platform.DoEventsCalls() != literal_bench_.platform.DoEventsCalls()) {
      return "event points differ";
    }
    if (fast_bench_.platform.MessageBoxes() != literal_bench_.platform.MessageBoxes()) {
      return "message boxes differ";
    }
    if (fast_bench_.update_exponent != literal_bench_.update_exponent) {
      return "update exponent differs";
    }
    return "";
  }

 private:
  RangeBench fast_bench_;
  RangeBench literal_bench_;
  RangeTest fast_;
  LiteralRangeTest literal_;
};

struct Phase {
  int queue_size;
  double share;  // of all throws
  char separator;
  bool watch_pops;
};

TEST(RangeTestDifferential, FastAgreesWithStepByStepOverAMillionThrows) {
  auto pair = std::make_unique<Pair>();
  std::mt19937_64 dice_source(20240611);
  std::uniform_int_distribution<int> die(1, 6);
  std::uniform_int_distribution<int> chance(0, 999999);
  const std::int64_t total = TotalThrows();
  const Phase phases[] = {
      {100, 0.35, '.', false},
      {335, 0.25, '.', true},
      {335, 0.15, ',', false},
      {5000, 0.25, '.', false},
  };
  std::int64_t thrown = 0;
  int tests = 0;
  // What the run went through, so that it cannot quietly stop covering the rare paths.
  std::int64_t uncounted_ties = 0;
  std::int64_t feed_ties = 0;
  for (const Phase& phase : phases) {
    const std::string size = std::to_string(phase.queue_size);
    pair->Both([&](RangeBench& bench, RangeTestState& state) {
      bench.form.decimal_separator = phase.separator;
      bench.form.Hits(19).SetText(size);
      if (phase.watch_pops) {
        // Armed from the start, so that the look runs at every refresh of this phase.
        state.PopState = 1;
        state.PopStartIndex = 1;
        state.LastPopped = -1;
        bench.update_exponent = 3;
      } else {
        state.PopState = 0;
      }
    });
    pair->Reset();
    // Two resets in the middle of throws: at the next event points (uncounted ties, the map
    // build).
    pair->ResetAtEventPoint(2);
    pair->ResetAtEventPoint(5);

    const auto phase_throws = static_cast<std::int64_t>(static_cast<double>(total) * phase.share);
    std::int64_t phase_thrown = 0;
    while (phase_thrown < phase_throws) {
      // Tests of varied length, several to a phase; every third one a direct random feed
      // test.
      const std::int64_t shortest = std::max<std::int64_t>(total / 400, 100);
      const std::int64_t length = std::min<std::int64_t>(
          phase_throws - phase_thrown,
          shortest + static_cast<std::int64_t>(chance(dice_source)) % (9 * shortest));
      const bool feed = tests % 3 == 2;
      ++tests;
      pair->Both([&](RangeBench& bench, RangeTestState&) { bench.direct_feed_mode = feed; });
      pair->BeginTest();
      DiceRoll dice;
      pair->Display(dice, 0);
      for (std::int32_t n = 1; n <= length; ++n) {
        for (int k = 1; k <= 3; ++k) dice(k) = static_cast<std::int16_t>(die(dice_source));
        const int roll = chance(dice_source);
        // Now and then a throw the map does not know.
        if (roll < 300) dice(1 + roll % 3) = static_cast<std::int16_t>(roll % 2 == 0 ? 0 : 7);
        if (roll >= 999995) {
          // "Reset Range Tests" between two throws, now and then.
          pair->Reset();
        }
        pair->Throw(dice, n);
        const RangeThrowResult& result = pair->Last();
        if (result.first && result.second) ++(result.feed ? feed_ties : uncounted_ties);
        std::string diff = pair->StateDifference();
        if (diff.empty()) diff = pair->Queue(std::max(1, pair->QueueSize()));
        if (diff.empty() && feed) diff = pair->GapBoxes();
        ASSERT_EQ(diff, "") << "queue " << phase.queue_size << ", test " << tests << ", throw "
                            << n;

        if (roll % 499 == 0) {
          // A refresh, in any display mode.
          pair->Both([&](RangeBench&, RangeTestState& state) {
            state.GridSource = static_cast<std::int16_t>(roll % 5);
            state.GridMeasure = static_cast<std::int16_t>((roll / 5) % 4);
            state.GridRollSet = static_cast<std::int16_t>((roll / 20) % 2);
            state.RangeMeasure = static_cast<std::int16_t>((roll / 40) % 3);
          });
          pair->Display(dice, n);
          diff = pair->StateDifference();
          if (diff.empty()) diff = pair->Forms();
          if (diff.empty()) diff = pair->Queue(1);
          ASSERT_EQ(diff, "") << "refresh: queue " << phase.queue_size << ", test " << tests
                              << ", throw " << n;
        }
      }
      ASSERT_EQ(pair->Machines(), "");
      phase_thrown += length;
    }
    thrown += phase_thrown;
  }
  EXPECT_GE(thrown, total * 99 / 100);
  if (total < 500000) return;
  const RangeTestState& state = pair->FastState();
  EXPECT_GT(uncounted_ties, 0);
  EXPECT_GT(feed_ties, 0);
  EXPECT_GT(ReadNumber(state.HitsPanel[kSlotBoth]), 0) << "no counted tie";
  EXPECT_GT(state.FeedHitCount, 0);
  EXPECT_GT(state.DeltaHistogram[kGapBins], 0) << "no gap over 64";
  EXPECT_FALSE(pair->FastBench().platform.PendingActions()) << "a reset in a throw never ran";
  EXPECT_FALSE(pair->FastBench().platform.MessageBoxes().empty()) << "no invalid throw";
  EXPECT_GT(pair->FastBench().slower_presses, 0) << "the pop look never ran";
}

}  // namespace
}  // namespace vardello
