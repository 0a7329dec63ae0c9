#pragma once
// The application on the headless window system: the desktop with its menu,
// the main window, a store holding the sample data when asked, and the
// screen read back at scripted moments (also while a dialog runs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_messages.h"
#include "app/app_state.h"
#include "cpmsrc/commands.h"
#include "cpmsrc/window_system.h"
#include "support/rud_harness.h"
#include "support/temp_dir.h"

namespace mivora::app::test {

inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kEsc = 0x011B;
inline constexpr std::uint16_t kEnd = 0x4F00;
inline constexpr std::uint16_t kPgDn = 0x5100;
inline constexpr std::uint16_t kF3 = 0x3D00;
inline constexpr std::uint16_t kF4 = 0x3E00;
inline constexpr std::uint16_t kF5 = 0x3F00;
inline constexpr std::uint16_t kF2 = 0x3C00;
inline constexpr std::uint16_t kF8 = 0x4200;
inline constexpr std::uint16_t kCtrlF4 = 0x6100;
inline constexpr std::uint8_t kCtrl = 0x10;
// The model with every record function.
inline constexpr int kModelWithEverything = 11;
inline constexpr int kModelWithoutToDos = 3;

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The sample data file (with its free files) copied into the test's folder.
  std::string copySample();
  // Makes path the current file and opens it as start-up does.
  void openFile(const std::string& path);
  // Sends a command to the window with the focus (as a menu choice does).
  void command(rud::CommandId id);
  // A key, then everything it causes.
  void press(std::uint16_t key, std::uint8_t shift = 0);
  // The screen is read when this scripted moment comes (dialogs run by then),
  // delayMs after the previous one (a pressed button takes its time).
  void look(std::int64_t delayMs = -1);
  const std::vector<std::string>& looks() const { return looks_; }
  // The messages reported through the pending-error slot, in order.
  const std::vector<std::string>& reported() const { return reported_; }
  std::string screen() const;
  bool screenHas(const std::string& text) const { return screen().find(text) != std::string::npos; }

  testing::RudHarness ui;
  testing::TempDir dir;

 private:
  static void lookingKeyboard(const platform::InputEvent& e);
  static inline AppFixture* current_ = nullptr;
  rud::InputHandler keyboard_ = nullptr;
  std::vector<std::string> looks_;
  std::vector<std::string> reported_;
};

}  // namespace mivora::app::test
