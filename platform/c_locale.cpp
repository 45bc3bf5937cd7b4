#include "platform/c_locale.h"

namespace platform {
namespace {

// Made when the library is loaded and kept for the life of the process: made at a first call
// instead, a child forked while another thread made it would wait for it for ever.
const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));

locale_t CLocale() { return cLocale; }

}  // namespace

CLocaleScope::CLocaleScope() {
  if (const locale_t c = CLocale()) previous_ = uselocale(c);
}

CLocaleScope::~CLocaleScope() {
  if (previous_) uselocale(previous_);
}

}  // namespace platform
