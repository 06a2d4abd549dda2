// Walks the constant step tables of the built-in manuals into qmDoc_ calls.
#include "manual_steps.h"

#include <libintl.h>
#include <locale.h>

#include <string>
#include <string_view>
#include <vector>

#include "qm_documents.h"
#include "qm_mail.h"
#include "qm_translate.h"

namespace talvo_manual {

// Turns a table of constant steps into an ordered run of qmDoc_ calls, looking marked texts up in
// the message catalogue as it goes. Text pieces gather in one PendingText that lives for a single
// walk; a step that needs a text brings its own or takes and empties the gathered one. A format
// stays open until its values have been added and is written out when the next piece or the taking
// call arrives. A translated format is used only if its conversions match the German ones.
const char* translated(const char* message) {
  if (message == nullptr || *message == '\0') return "";
  return dcgettext(nullptr, message, LC_MESSAGES);
}

namespace {

// The conversion letters of a format in order ("%%" is no conversion).
std::string conversions(const char* format) {
  // "100%% %-5s" gives "-5s;" and "%s: %ld" gives "s;ld;", so two results are equal only if
  // number, order, flags, widths and lengths agree.
  std::string letters;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    // p already stands on the second percent sign, so the loop's own increment moves past the
    // pair.
    if (*p == '%') continue;
    while (*p != '\0' && std::string_view("-+ #0123456789.*lhjztL").find(*p) != std::string_view::npos) {
      letters += *p;  // flags, width and length count as part of the conversion
      ++p;
    }
    // A format that ends inside a conversion stops here; the loop's increment would otherwise step
    // past the terminating zero.
    if (*p == '\0') break;
    letters += *p;
    letters += ';';
  }
  return letters;
}

// The text being built: lines joined by line feeds when it is used.
class PendingText {
 public:
  void startLine(const char* piece) {
    flushFormat();
    lines_.emplace_back(piece);
  }
  void glue(const char* piece) {
    flushFormat();
    // A glued piece with nothing before it opens the first line itself. Line "A", glue "B", line
    // "C" gives "AB", a line feed and "C".
    if (lines_.empty()) lines_.emplace_back();
    lines_.back() += piece;
  }
  void startFormat(const char* format) {
    flushFormat();
    // Only the pointer is kept, so the format must stay valid until it is flushed; the values are
    // copied.
    format_ = format;
    formatArgs_.clear();
    formatOpen_ = true;
  }
  void addArg(const char* value) { formatArgs_.emplace_back(value); }

  bool empty() const { return lines_.empty() && !formatOpen_; }

  // The joined text; the pending text is empty afterwards.
  std::string take() {
    flushFormat();
    std::string joined;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (i > 0) joined += '\n';
      joined += lines_[i];
    }
    lines_.clear();
    return joined;
  }

 private:
  // A format's values are texts, at most four; a value not passed is "".
  void flushFormat() {
    if (!formatOpen_) return;
    // Closed before use, so that the flush made by each later piece does not write the same format
    // again.
    formatOpen_ = false;
    const char* values[4] = {"", "", "", ""};
    for (std::size_t i = 0; i < formatArgs_.size() && i < 4; ++i) values[i] = formatArgs_[i].c_str();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The values go in as char pointers, so the format may hold only string conversions. A fifth
    // value is dropped.
    lines_.emplace_back(_gtprintf(format_, values[0], values[1], values[2], values[3]));
#pragma GCC diagnostic pop
  }

  std::vector<std::string> lines_;
  const char* format_ = "";
  std::vector<std::string> formatArgs_;
  bool formatOpen_ = false;
};

const char* textOf(const char* text, bool translate) {
  if (text == nullptr) return "";
  return translate ? translated(text) : text;
}

// The step's own text, or the pending text when it has none.
std::string ownOrPending(const Step& step, PendingText& pending) {
  // With a text of its own the step leaves the pending pieces where they are, for a later step to
  // take.
  if (step.a != nullptr) return textOf(step.a, step.translateA);
  return pending.take();
}

void picture(const Step& step, PendingText& pending) {
  const std::string caption = textOf(step.a, step.translateA);
  // Two separate paths for picture and enlargement, as the facade expects.
  const std::string file = _AddPICURL(step.b);
  const std::string enlargement = step.enlargement ? std::string(_AddPICURL(step.b)) : std::string();
  // Only a null subtitle takes the pending text; "" gives an empty subtitle and leaves the pieces
  // waiting.
  const std::string subtitle = step.c == nullptr ? pending.take() : textOf(step.c, step.translateC);
  qmDoc_DisplayImage(caption.c_str(), file.c_str(), enlargement.c_str(), step.n1, step.n2,
                     subtitle.c_str());
}

}  // namespace

const char* checkedFormat(const char* german) {
  const char* local = translated(german);
  // gettext hands back the very pointer it was given when it finds no translation, so there is
  // nothing to compare.
  if (local == german) return german;
  return conversions(local) == conversions(german) ? local : german;
}

void walkManual(std::span<const Step> steps) {
  PendingText pending;
  for (const Step& step : steps) {
    switch (step.op) {
      case Op::Line: pending.startLine(textOf(step.a, step.translateA)); break;
      case Op::Glue: pending.glue(textOf(step.a, step.translateA)); break;
      case Op::Format: pending.startFormat(step.translateA ? checkedFormat(step.a) : step.a); break;
      case Op::Arg: pending.addArg(textOf(step.a, false)); break;
      // The temporary string lives until the call returns, so its pointer is valid during the call
      // only.
      case Op::Chapter: qmDoc_Chapter(ownOrPending(step, pending).c_str()); break;
      case Op::Header: qmDoc_Header(step.n1, ownOrPending(step, pending).c_str()); break;
      case Op::Text: qmDoc_Text(ownOrPending(step, pending).c_str()); break;
      case Op::Absatz: {
        const std::string title = textOf(step.a, step.translateA);
        qmDoc_Absatz(title.c_str(), pending.take().c_str());
        break;
      }
      case Op::Item: {
        const std::string term = textOf(step.a, step.translateA);
        qmDoc_Item(term.c_str(), pending.take().c_str());
        break;
      }
      case Op::BeginSubItem: qmDoc_BeginSubItem(pending.take().c_str()); break;
      case Op::EndSubItem: qmDoc_EndSubItem(); break;
      case Op::Picture: picture(step, pending); break;
      case Op::NewLine: qmDoc_NewLine(); break;
      case Op::StepRight: qmDoc_StepRight(); break;
      case Op::StepLeft: qmDoc_StepLeft(); break;
      case Op::BoldOn: qmDoc_BoldOn(); break;
      case Op::BoldOff: qmDoc_BoldOff(); break;
      case Op::Align: qmDoc_Align(step.n1); break;
      case Op::EndAlign: qmDoc_EndAlign(step.n1); break;
      case Op::BeginBlock: qmDoc_BeginTextInfoBlock(); break;
      case Op::EndBlock: qmDoc_EndTextInfoBlock(); break;
      case Op::Index: qmDoc_SetIndex(textOf(step.a, step.translateA)); break;
      // Label and reference names bypass the catalogue, so a pair matches in whatever language the
      // manual is written.
      case Op::Label: qmDoc_SetLabel(textOf(step.a, false)); break;
      case Op::Referenz: qmDoc_SetReferenz(textOf(step.a, false)); break;
    }
  }
}

}  // namespace talvo_manual
