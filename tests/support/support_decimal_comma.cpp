// The German numbers' locale for a thread, compiled once per process when
// the system has none.
#include "decimal_comma.h"

#include "talvo_test.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace talvo_test {
namespace {

constexpr char kLocale[] = "de_DE.UTF-8";
constexpr int kCompileSeconds = 60;

locale_t germanNumbers() {
  return newlocale(LC_NUMERIC_MASK, kLocale, static_cast<locale_t>(nullptr));
}

// LOCPATH set to `folder` while it lives, then as it was.
class LocalePath {
 public:
  explicit LocalePath(const std::string& folder) {
    if (const char* before = std::getenv("LOCPATH")) before_ = before;
    setenv("LOCPATH", folder.c_str(), 1);
  }
  ~LocalePath() {
    if (before_) setenv("LOCPATH", before_->c_str(), 1);
    else unsetenv("LOCPATH");
  }
  LocalePath(const LocalePath&) = delete;
  LocalePath& operator=(const LocalePath&) = delete;

 private:
  std::optional<std::string> before_;
};

// The locale compiled by localedef into `folder`; null and the reason in
// *why when that fails.
locale_t compiledGermanNumbers(const std::string& folder, std::string* why) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string target = folder + "/" + kLocale;
  const ChildResult run = runInChild(
      [&] {
        execlp("localedef", "localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(),
               static_cast<char*>(nullptr));
        std::perror("localedef");
        _exit(127);
      },
      kCompileSeconds);
  const LocalePath path(folder);
  const locale_t made = germanNumbers();
  if (made == static_cast<locale_t>(nullptr))
    *why = "localedef -i de_DE -f UTF-8 " + target + " ended with status " +
           std::to_string(run.status) + ": " + run.err;
  return made;
}

}  // namespace

DecimalCommaScope::DecimalCommaScope() {
  locale_ = germanNumbers();
  if (locale_ == static_cast<locale_t>(nullptr))
    locale_ = compiledGermanNumbers(tempRoot() + "/locales", &why_);
  if (locale_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(locale_);
}

DecimalCommaScope::~DecimalCommaScope() {
  if (locale_ == static_cast<locale_t>(nullptr)) return;
  uselocale(previous_);
  freelocale(locale_);
}

}  // namespace talvo_test
