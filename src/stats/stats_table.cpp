#include "stats/stats_table.h"

namespace vardello {

void ClearStats(StatsTable& table, MainForm& form) {
  for (int i = 1; i <= 12; ++i) {
    form.TextCntOnTst(i - 1).SetText("0");
    table(i) = CategoryStats{};
  }
}

}  // namespace vardello
