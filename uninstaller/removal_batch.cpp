#include "removal_batch.h"

#include <cstring>

namespace {

// Appends to a bounded buffer; remembers when something did not fit.
struct BatchText {
  char *out;
  size_t size;
  size_t length = 0;
  bool overflow = false;

  void Put(char ch) {
    if (length + 1 < size) {
      out[length++] = ch;
    } else {
      overflow = true;
    }
  }
  void Put(const char *text, size_t count) {
    for (size_t i = 0; i < count; i++) Put(text[i]);
  }
  void Put(const char *text) { Put(text, strlen(text)); }
  // A path in double quotes. Inside quotes only '%' is special to the
  // command interpreter; "%%" stands for one literal '%'.
  void PutPath(const char *path, size_t count) {
    Put('"');
    for (size_t i = 0; i < count; i++) {
      if (path[i] == '%') Put('%');
      Put(path[i]);
    }
    Put('"');
  }
};

}  // namespace

size_t FormatRemovalBatch(const char *program, LeadByteTest is_lead_byte, const char *batch,
                          int tries, char *out, size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  const char *slash = FindLastChar(program, '\\', is_lead_byte);
  if (!slash) return 0;
  if (tries < 1) tries = 1;
  size_t program_length = strlen(program);
  size_t folder_length = (size_t)(slash - program);

  // The tries are counted by growing a variable by one 'x' a try: this
  // works in every command interpreter, also those without arithmetic.
  BatchText t{out, size};
  t.Put("@echo off\r\n");
  t.Put("set DelUSTries=\r\n");
  t.Put(":Repeat\r\n");
  t.Put("del ");
  t.PutPath(program, program_length);
  t.Put("\r\nif not exist ");
  t.PutPath(program, program_length);
  t.Put(" goto Done\r\n");
  t.Put("set DelUSTries=%DelUSTries%x\r\n");
  t.Put("if \"%DelUSTries%\"==\"");
  for (int i = 0; i < tries; i++) t.Put('x');
  t.Put("\" goto Done\r\n");
  t.Put("ping -n 2 127.0.0.1 >nul\r\n");  // waits about a second between tries
  t.Put("goto Repeat\r\n");
  t.Put(":Done\r\n");
  t.Put("rmdir ");
  t.PutPath(program, folder_length);
  t.Put("\r\ndel ");
  t.PutPath(batch, strlen(batch));
  t.Put("\r\n");
  if (t.overflow) {
    out[0] = '\0';
    return 0;
  }
  out[t.length] = '\0';
  return t.length;
}
