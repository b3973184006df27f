// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string_view>

#include "app_fixture.h"
#include "core/colors.h"

namespace vardello {
namespace {

TEST(StartUp, ShowsTheDefaultsAndAnIdleWindow) {
  LoadedApp t;
  MainForm& f = t.app.Form();
  const RunSettings& s = t.app.Settings();
  EXPECT_EQ(s.RepeatCount, 10000);
  EXPECT_EQ(s.DelayMs, 5000);
  EXPECT_EQ(s.UpdateExponent, 0);
  EXPECT_EQ(s.RollNumber, 0);
  // One check for all five flags: it fails if any is set, without telling which.
  EXPECT_FALSE(s.StopRequested || s.Paused || s.SequentialMode || s.DirectFeedMode || s.HelpOn);

  // The setting is held in milliseconds and shown in seconds: 5000 becomes "5".
  EXPECT_EQ(f.Delay_time.Text(), "5");
  EXPECT_EQ(f.Repeat_count.Text(), "10000");
  EXPECT_EQ(f.Hits(19).Text(), "335");
  EXPECT_FALSE(f.Pause.Visible());
  EXPECT_FALSE(f.Stop_clk.Visible());
  EXPECT_FALSE(f.Text7.Visible());
  EXPECT_FALSE(RunArmedTimer(t.app));  // inert until a start button arms it
  EXPECT_EQ(f.Vardello.BackColor(), kIdleBackColor);
  EXPECT_EQ(f.Speed(0).Caption(), "Slower Speed");
  EXPECT_EQ(f.Speed(1).Caption(), "Faster Speed");
  EXPECT_EQ(f.Help.ToolTipText(), "Press to turn on the mouse-over help tips and photo.");
  EXPECT_EQ(f.LabDesc(0).ToolTipText(), "");  // tips are filled, not shown
  for (std::string_view name : {"Start", "Test1", "CmdStartRandDistTest"}) {
    EXPECT_TRUE(f.Get(name).Enabled()) << name;
  }
  // Loading lets events run exactly once. StartButtonsChooseTheKindOfTest relies on this count to
  // show that a press adds none.
  EXPECT_EQ(t.platform.DoEventsCalls(), 1);
}

// Builds the app by hand instead of using LoadedApp, so that the separator is in place before
// Form_Load writes the texts. The default delay of 5 has no decimals, so Speed(1) is pressed to
// halve 5000 ms to 2500, which reads "2,5".
TEST(StartUp, DelayIsWrittenWithTheWindowsDecimalSeparator) {
  FakePlatform platform;
  RandomSource random = RandomSource::FromSeed(1);
  Vardello app(platform, random);
  app.Form().decimal_separator = ',';
  app.Form_Load();
  app.Click("Speed", 1);
  EXPECT_EQ(app.Form().Delay_time.Text(), "2,5");
}

TEST(Click, PressesOnlyVisibleEnabledButtons) {
  LoadedApp t;
  struct Case {
    std::string_view name;
    int index;
  };
  // Unknown names and indices, controls that are no buttons, hidden buttons.
  for (const Case& c :
       {Case{"NoSuchButton", -1}, Case{"Speed", -1}, Case{"Speed", 2}, Case{"Start", 0},
        Case{"LabDesc", 0}, Case{"Delay_time", -1}, Case{"Timer1", -1}, Case{"Vardello", -1},
        Case{"Pause", -1}, Case{"Stop_clk", -1}, Case{"Cmd216DisplayMode2", 3}}) {
    // Index -1 stands for a control without an index. "Speed" is therefore refused without one and
    // "Start" is refused with one, just as index 2 is refused for the two Speed buttons.
    EXPECT_FALSE(t.app.Click(c.name, c.index)) << c.name << "(" << c.index << ")";
  }
  // The refused Speed presses must have had no effect, not merely have returned false.
  EXPECT_EQ(t.app.Settings().DelayMs, 5000);

  EXPECT_TRUE(t.app.Click("Help"));
  EXPECT_TRUE(t.app.Settings().HelpOn);
  EXPECT_TRUE(t.app.Photo().Help_1.Visible());
  EXPECT_TRUE(t.app.Click("Speed", 1));
  EXPECT_EQ(t.app.Settings().DelayMs, 2500);

  // A start button arms the timer and is then disabled: a second press does nothing.
  EXPECT_TRUE(t.app.Click("Start"));
  // The press only arms the timer; the test itself starts when the timer fires.
  EXPECT_TRUE(t.app.Form().Timer1.Enabled());
  EXPECT_EQ(t.app.Form().Timer1.Interval(), 10);
  EXPECT_FALSE(t.app.Click("Start"));
  // Pressing one start button disables all three, so a second kind of test cannot be started over
  // the first.
  EXPECT_FALSE(t.app.Click("Test1"));
  EXPECT_FALSE(t.app.Click("CmdStartRandDistTest"));
}

TEST(Click, StartButtonsChooseTheKindOfTest) {
  struct Case {
    std::string_view button;
    bool sequential;
    bool direct_feed;
  };
  for (const Case& c : {Case{"Start", false, false}, Case{"Test1", true, false},
                        Case{"CmdStartRandDistTest", false, true}}) {
    // A fresh app for each case, because a press leaves every start button disabled.
    LoadedApp t;
    // Both flags start opposite to the expected values, so the button has to write each of them.
    // With the defaults, both false, "Start" would pass without setting anything.
    t.app.Settings().SequentialMode = !c.sequential;
    t.app.Settings().DirectFeedMode = !c.direct_feed;
    ASSERT_TRUE(t.app.Click(c.button));
    EXPECT_EQ(t.app.Settings().SequentialMode, c.sequential) << c.button;
    EXPECT_EQ(t.app.Settings().DirectFeedMode, c.direct_feed) << c.button;
    // The test only begins when the timer fires.
    EXPECT_EQ(t.app.Settings().RollNumber, 0) << c.button;
    // Still the single call made while loading, so the press has not let events run.
    EXPECT_EQ(t.platform.DoEventsCalls(), 1) << c.button;
  }
}

}  // namespace
}  // namespace vardello
