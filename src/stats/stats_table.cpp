#include "stats/stats_table.h"

#include "stats/classify.h"

namespace vardello {

namespace {

constexpr bool IsRecord(int category) { return category >= 1 && category <= 12; }

}  // namespace

void ClearStats(StatsTable& table, MainForm& form) {
  for (int i = 1; i <= 12; ++i) {
    form.TextCntOnTst(i - 1).SetText("0");
    table(i) = CategoryStats{};
  }
}

void TallyThrow(StatsTable& table, int primary, int sub) {
  for (int i = 1; i <= 12; ++i) table(i).Hit = false;
  if (sub != kNoCategory && IsRecord(sub)) {
    table(sub).Hit = true;
    ++table(sub).Count;
  }
  if (IsRecord(primary)) {
    table(primary).Hit = true;
    ++table(primary).Count;
  }
  CategoryStats& outs = table(kOuts);
  if (primary == kSevenOuts || primary == kTrippleOuts) {
    ++outs.Count;
    outs.Hit = true;
    outs.RollsSinceOut = 0;
  } else {
    ++outs.RollsSinceOut;
    if (outs.RollsSinceOut >= outs.MostRollsSinceOut) outs.MostRollsSinceOut = outs.RollsSinceOut;
  }
}

}  // namespace vardello
