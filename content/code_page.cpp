#include "code_page.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace content {
namespace {

// "U+20AC".
std::string CodePoint(unsigned long c) {
  char text[16];
  snprintf(text, sizeof text, "U+%04lX", c);
  return text;
}

std::string CannotHold(const std::string &shown, unsigned long c, int code_page) {
  return "holds \"" + shown + "\" (" + CodePoint(c) + "), which code page " +
         std::to_string(code_page) + " cannot hold";
}

#ifdef _WIN32

// Between two code pages of this system through UTF-16. Returns empty or why
// not.
std::string Convert(const std::string &text, UINT from, UINT to, std::string *out) {
  out->clear();
  if (text.empty()) return "";
  const int wide_length =
      MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), (int)text.size(), nullptr, 0);
  if (wide_length <= 0) return "is not text of code page " + std::to_string(from);
  std::wstring wide((size_t)wide_length, L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), (int)text.size(), &wide[0],
                      wide_length);
  // Character by character, so that the first one the code page lacks can
  // be named; no best fit ("e" for "é"), which would change the words.
  for (size_t i = 0; i < wide.size(); i++) {
    const size_t units = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() ? 2 : 1;
    char bytes[8];
    BOOL defaulted = FALSE;
    const int n = WideCharToMultiByte(to, WC_NO_BEST_FIT_CHARS, &wide[i], (int)units, bytes,
                                      sizeof bytes, nullptr, &defaulted);
    // An unknown code page, or one (UTF-8, UTF-7) that takes no such flags:
    // no code page an ANSI program reads its texts in.
    if (n <= 0 && (GetLastError() == ERROR_INVALID_PARAMETER || GetLastError() == ERROR_INVALID_FLAGS))
      return "cannot be converted: this system has no code page " + std::to_string(to);
    if (n <= 0 || defaulted) {
      const unsigned long c =
          units == 2 ? 0x10000 + ((unsigned long)(wide[i] - 0xD800) << 10) + (wide[i + 1] - 0xDC00)
                     : wide[i];
      // Shown in the code page it came in, which holds it.
      char shown[8];
      const int m = WideCharToMultiByte(from, 0, &wide[i], (int)units, shown, sizeof shown,
                                        nullptr, nullptr);
      return CannotHold(std::string(shown, m > 0 ? (size_t)m : 0), c, (int)to);
    }
    out->append(bytes, (size_t)n);
    i += units - 1;
  }
  return "";
}

#else

// The code point of the UTF-8 sequence at text[at] and its length; 0 for a
// sequence that is not UTF-8.
size_t DecodeUtf8(const std::string &text, size_t at, unsigned long *c) {
  const unsigned char lead = (unsigned char)text[at];
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  *c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; i++) {
    const unsigned char next = (unsigned char)text[at + i];
    if ((next >> 6) != 2) return 0;
    *c = *c << 6 | (next & 0x3F);
  }
  return length;
}

// Through glibc's iconv. Returns empty or why not; *failed_at is where the
// input could not be converted.
std::string Convert(const std::string &text, const std::string &from, const std::string &to,
                    std::string *out, size_t *failed_at) {
  out->clear();
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == (iconv_t)-1) return "unknown";
  std::string in = text;
  char *in_at = &in[0];
  size_t in_left = in.size();
  std::string result;
  char buffer[256];
  std::string problem;
  while (in_left > 0) {
    char *out_at = buffer;
    size_t out_left = sizeof buffer;
    const size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
    result.append(buffer, (size_t)(out_at - buffer));
    if (done == (size_t)-1 && errno != E2BIG) {
      *failed_at = (size_t)(in_at - &in[0]);
      problem = "failed";
      break;
    }
  }
  iconv_close(cd);
  if (problem.empty()) *out = result;
  return problem;
}

std::string IconvName(int code_page) { return "CP" + std::to_string(code_page); }

#endif

}  // namespace

std::string ToSaverCodePage(const std::string &text, int code_page, std::string *out) {
#ifdef _WIN32
  const UINT system = GetACP();
  if (code_page == 0 || (UINT)code_page == system) {
    *out = text;
    return "";
  }
  return Convert(text, system, (UINT)code_page, out);
#else
  if (code_page == 0) code_page = kDefaultSaverCodePage;
  size_t failed_at = 0;
  const std::string problem = Convert(text, "UTF-8", IconvName(code_page), out, &failed_at);
  if (problem.empty()) return "";
  if (problem == "unknown")
    return "cannot be converted: this system has no code page " + std::to_string(code_page);
  unsigned long c = 0;
  const size_t length = DecodeUtf8(text, failed_at, &c);
  if (length == 0) return "is not UTF-8 text";
  return CannotHold(text.substr(failed_at, length), c, code_page);
#endif
}

std::string SystemText(const std::string &name, int code_page) {
  std::string file_name;
#ifdef _WIN32
  const UINT system = GetACP();
  if (code_page == 0 || (UINT)code_page == system) return name;
  return Convert(name, (UINT)code_page, system, &file_name).empty() ? file_name : name;
#else
  if (code_page == 0) code_page = kDefaultSaverCodePage;
  size_t failed_at = 0;
  return Convert(name, IconvName(code_page), "UTF-8", &file_name, &failed_at).empty() ? file_name
                                                                                      : name;
#endif
}

}  // namespace content
