#pragma once
// A decimal-comma LC_NUMERIC for the life of the object, as a host program that loads one of
// our libraries may set it; the locale before is restored at the end.
#include <clocale>
#include <cstring>
#include <string>

namespace testing_support {

class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    previous_ = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
        name_ = std::setlocale(LC_NUMERIC, nullptr);
        return;
      }
    }
    std::setlocale(LC_NUMERIC, previous_.c_str());
  }
  ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // False when no such locale is installed (the tests then skip).
  bool Active() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }

 private:
  std::string previous_, name_;
};

}  // namespace testing_support
