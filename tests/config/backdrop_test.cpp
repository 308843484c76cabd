// BackdropText: its stored form, and the configuration dialog painting it,
// the same on every paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backdrop_text.h"
#include "dialog_driver.h"
#include "resource_ids.h"
#include "scrnsave_api.h"

namespace {

template <size_t N>
std::string Stored(const char (&text)[N], unsigned char shift) {
  const auto stored = backdrop::Scramble(text, shift);
  return std::string(stored.data(), N - 1);
}

std::string Unscrambled(std::string stored, unsigned char shift) {
  backdrop::Unscramble(&stored[0], shift);
  return stored;
}

TEST(BackdropText, StoredFormIsReversedCaseSwappedAndShiftedDown) {
  // 'A' at the end tells the order of the steps: swapped, then shifted, it
  // becomes '`'; shifted first it would become '@'.
  EXPECT_EQ(Stored("Ab!", 1), std::string(" A`"));
  // The shift is taken modulo 256.
  EXPECT_EQ(Stored("\x01\x7f", 0x2F), std::string("\x50\xd2"));
  EXPECT_EQ(Stored("xyz", 0), std::string("ZYX"));
}

TEST(BackdropText, UnscrambleRestoresTheText) {
  const unsigned char shifts[] = {0, 1, 0x2F, 0x80, 0xFF};
  for (unsigned char shift : shifts) {
    SCOPED_TRACE(shift);
    EXPECT_EQ(Unscrambled(Stored("Made with Lumivale", shift), shift), "Made with Lumivale");
    EXPECT_EQ(Unscrambled(Stored("AZaz@[`{ 09", shift), shift), "AZaz@[`{ 09");
    EXPECT_EQ(Unscrambled(Stored("odd", shift), shift), "odd");
  }
  // The program's own text: readable, and not readable in its stored form.
  const std::string stored(backdrop::BackdropText.data(), backdrop::BackdropText.size() - 1);
  const std::string clear = Unscrambled(stored, backdrop::BackdropShift);
  EXPECT_NE(clear, stored);
  EXPECT_LT(clear.size(), backdrop::kBackdropBuffer);
  for (char c : clear) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << (int)c;
}

// The top band of the client area, above every control, as 0xRRGGBB pixels.
std::vector<DWORD> Pixels(HDC source, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(source);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  GdiFlush();
  std::vector<DWORD> pixels((const DWORD *)bits, (const DWORD *)bits + width * height);
  for (DWORD &p : pixels) p &= 0xFFFFFF;
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return pixels;
}

// What the paint must give: the text in the clear, drawn as the dialog
// draws it, over the dialog's background.
std::vector<DWORD> ExpectedBand(HWND dlg, const RECT &client, int band) {
  char text[backdrop::kBackdropBuffer] = {};
  memcpy(text, backdrop::BackdropText.data(), backdrop::BackdropText.size());
  backdrop::Unscramble(text, backdrop::BackdropShift);
  HDC screen = GetDC(dlg);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  FillRect(memory, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkColor(memory, GetSysColor(COLOR_BTNFACE));
  SetTextColor(memory, GetSysColor(COLOR_WINDOWTEXT));
  RECT area = client;
  DrawTextA(memory, text, -1, &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  std::vector<DWORD> pixels = Pixels(memory, client.right, band);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(dlg, screen);
  return pixels;
}

TEST(ConfigureDialogPaint, EveryPaintDrawsTheSameBackdropText) {
  // The dialog of this test program (it carries the saver's resources),
  // which finds no content file of its own and opens with the template.
  HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE), nullptr,
                                ScreenSaverConfigureDialog, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOWNOACTIVATE);
  driver::PumpFor(200);
  RECT client;
  GetClientRect(dlg, &client);
  RECT highest_control = {0, 0, 0, 14};  // the icons' top
  MapDialogRect(dlg, &highest_control);
  const int band = highest_control.bottom;
  ASSERT_GT(band, 8);

  const std::vector<DWORD> expected = ExpectedBand(dlg, client, band);
  const DWORD ink = GetSysColor(COLOR_WINDOWTEXT);
  const DWORD ink_rgb = (GetRValue(ink) << 16) | (GetGValue(ink) << 8) | GetBValue(ink);
  ASSERT_GT(std::count(expected.begin(), expected.end(), ink_rgb), 50) << "no text to compare";
  for (int paint = 0; paint < 3; paint++) {
    SCOPED_TRACE(paint);
    InvalidateRect(dlg, nullptr, TRUE);
    UpdateWindow(dlg);
    HDC dc = GetDC(dlg);
    EXPECT_TRUE(Pixels(dc, client.right, band) == expected);
    ReleaseDC(dlg, dc);
  }
  DestroyWindow(dlg);
  fixture::DeleteKeyTree(HKEY_LOCAL_MACHINE,
                         "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\config_tests");
}

}  // namespace
