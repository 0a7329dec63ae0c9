#pragma once
// The window system's basic types: handles, message parameters, rectangles,
// window records, queued messages, style bits, class ids and reserved ids.
// Everything above the window system names windows only by handle.
#include <cstdint>
#include <string_view>

#include "cpmsrc/screen.h"  // Rect and Point

namespace mivora::rud {

// Index into the window table.  0 is no window, 1 the desktop.
using WindowHandle = std::uint16_t;
inline constexpr WindowHandle kNoWindow = 0;
inline constexpr WindowHandle kDesktop = 1;
// A queued keyboard message for this handle goes to the active client.
inline constexpr WindowHandle kActiveClientHandle = 0xFFFF;

// Message numbers are 16-bit; below 4096 the window system's, from 4096 up
// the application's.
using MessageId = std::uint16_t;
inline constexpr MessageId kFirstApplicationMessage = 4096;

// Message parameters and results are pointer-sized so that messages can
// carry pointers on 64-bit machines.
using MParam = std::intptr_t;
using MResult = std::intptr_t;

// A pair (a, b) packs a in the low 16 bits and b in the next 16 bits,
// zero-extended.
constexpr MParam makePair(int low, int high) {
  return static_cast<MParam>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                             ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16));
}
constexpr std::uint16_t lowWord(MParam value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr std::uint16_t highWord(MParam value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }
constexpr std::int16_t lowSigned(MParam value) { return static_cast<std::int16_t>(lowWord(value)); }
constexpr std::int16_t highSigned(MParam value) { return static_cast<std::int16_t>(highWord(value)); }

// A list index with a count or flag, for lists that hold more items than 16
// bits can number: the index in the low 32 bits, the signed count in the next 32.
static_assert(sizeof(MParam) >= 8, "index pairs need 64-bit message parameters");
constexpr MParam makeIndexPair(int index, int count) {
  return static_cast<MParam>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(count)) << 32) |
                             static_cast<std::uint32_t>(index));
}
constexpr int pairIndex(MParam value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu));
}
constexpr int pairCount(MParam value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32));
}

using WindowProc = MResult (*)(WindowHandle hwnd, MessageId msg, MParam mp1, MParam mp2);

// The queue element and what getMessage hands out.  msg 0 marks a purged slot.
struct QueuedMessage {
  WindowHandle hwnd = kNoWindow;
  MessageId msg = 0;
  MParam mp1 = 0;
  MParam mp2 = 0;
  std::uint32_t time = 0;  // ticks since the window system started, when posted
  std::int16_t x = 0;      // pointer cell when posted
  std::int16_t y = 0;
};

// One entry of the window table.  Cleared to zeros while free.
struct WindowRecord {
  std::uint16_t classId = 0;
  void* instanceData = nullptr;  // the class procedure's own state
  WindowHandle parent = kNoWindow;  // free list link while the record is free
  WindowHandle firstChild = kNoWindow;
  WindowHandle prevSibling = kNoWindow;
  WindowHandle nextSibling = kNoWindow;
  std::int16_t mnemonic = 0;  // upper-case hot key, -1 if none
  std::int16_t id = 0;        // unique only among siblings
  std::uint32_t style = 0;
  std::uint8_t textLength = 0;
  const char* text = nullptr;  // not owned by the window
  Rect rect{0, 0, 0, 0};       // absolute screen cells
  std::uint16_t templateId = 0;
  std::intptr_t userData = 0;  // the owner's, never touched by the window system
  WindowHandle zBelow = kNoWindow;
  WindowHandle zAbove = kNoWindow;

  std::string_view textView() const { return text == nullptr ? std::string_view{} : std::string_view(text, textLength); }
};

// General style bits (high 16 bits); the low 16 belong to the class.
inline constexpr std::uint32_t WS_VISIBLE = 0x80000000u;
inline constexpr std::uint32_t WS_DISABLED = 0x40000000u;
inline constexpr std::uint32_t WS_CREATED = 0x04000000u;
inline constexpr std::uint32_t WS_SHADOW = 0x02000000u;
inline constexpr std::uint32_t WS_DIALOGOWNER = 0x00080000u;
inline constexpr std::uint32_t WS_TABSTOP = 0x00020000u;
inline constexpr std::uint32_t WS_GROUP = 0x00010000u;

// Reserved control ids naming frame parts (16-bit, as signed values).
inline constexpr std::int16_t ID_CLOSEBOX = static_cast<std::int16_t>(0x8002);
inline constexpr std::int16_t ID_TITLE = static_cast<std::int16_t>(0x8003);
inline constexpr std::int16_t ID_HELPBOX = static_cast<std::int16_t>(0x8005);
inline constexpr std::int16_t ID_MENU = static_cast<std::int16_t>(0x8006);
inline constexpr std::int16_t ID_CLIENT = static_cast<std::int16_t>(0x8008);
inline constexpr std::int16_t ID_STATUSLINE = static_cast<std::int16_t>(0x8009);

// Window classes present at start.  20..44 are registered at run time.
enum ClassId : std::uint16_t {
  CLASS_DESKTOP = 0,
  CLASS_FRAME = 1,
  CLASS_ROOT = 2,
  CLASS_BUTTON = 3,
  CLASS_WINDOW = 4,
  CLASS_STATIC = 5,
  CLASS_ENTRY = 6,
  CLASS_LISTBOX = 7,
  CLASS_CHECKBOX = 8,
  CLASS_SCROLLBAR = 9,
  CLASS_CLOSEBOX = 11,
  CLASS_HELPBOX = 12,
  CLASS_TITLE = 13,
  CLASS_FRAMECONTROL = 14,  // the frame controls' shared procedure; no window has it
  CLASS_MENUBAR = 15,
  CLASS_STATUSLINE = 16,
  CLASS_PULLDOWN = 17,
};
inline constexpr std::uint16_t kClassCount = 45;
inline constexpr std::uint16_t kFirstDynamicClass = 20;

inline constexpr int kWindowCount = 165;  // handles 0..164; 0 unused, 1 desktop
inline constexpr int kQueueSize = 64;
inline constexpr int kTimerCount = 8;

}  // namespace mivora::rud
