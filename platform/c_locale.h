#pragma once
#include <locale.h>

namespace platform {

// Numbers are printed and parsed in the "C" locale. A host program that loads one of our
// libraries may have set another LC_NUMERIC (a decimal comma): while a scope lives, the
// calling thread uses the "C" locale, and the thread's own locale comes back when it ends.
// Other threads of the host are not affected.
class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_ = nullptr;
};

}  // namespace platform
