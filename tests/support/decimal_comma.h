// German numbers for the calling thread: a scope under which printf and
// nl_langinfo take "," as the decimal point ("de_DE.UTF-8" for the numbers,
// "C" for the rest). The system's locale is taken where it has one, else
// one that localedef compiles into the process's private folder.
#pragma once

#include <locale.h>

#include <string>

namespace talvo_test {

class DecimalCommaScope {
 public:
  DecimalCommaScope();
  ~DecimalCommaScope();
  DecimalCommaScope(const DecimalCommaScope&) = delete;
  DecimalCommaScope& operator=(const DecimalCommaScope&) = delete;

  // False when no such locale could be had; why() names the step.
  bool ready() const { return locale_ != static_cast<locale_t>(nullptr); }
  const std::string& why() const { return why_; }

 private:
  locale_t locale_ = static_cast<locale_t>(nullptr);
  locale_t previous_ = static_cast<locale_t>(nullptr);
  std::string why_;
};

}  // namespace talvo_test

// Fails when the locale is missing: the "locales" package (scripts/packages.txt)
// brings its sources, so a missing one is a fault of the machine.
#define TALVO_REQUIRE_DECIMAL_COMMA(scope)                                      \
  do {                                                                          \
    if (!(scope).ready()) FAIL() << "no decimal comma locale: " << (scope).why(); \
  } while (0)
