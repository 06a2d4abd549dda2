// The start of every report: the printer definition file of the requested
// output mode (or the one the user chooses) is read into a
// PrinterDefinition, which reaches the view's ReportState only when it was
// read completely; then the spool and the failure log are opened and the
// report slots and break keys reset. The page follows in qmRp_InitPage.
#include "qm_report.h"

#include "qm_client.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_services.h"
#include "qm_sql_reads.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "report_spool.h"

ReportProcessState qmRp_process{};

namespace {

constexpr char kUnreadable[] = "Das Druckskript kann nicht gelesen werden.";
constexpr char kWrongVersion[] = "Das Druckskript entspricht nicht der aktuellen Version.";
constexpr char kDefinitionVersion[] = "0.84/R10";
constexpr int kPrinterDefinitionKind = 17;

// The fixed definition file of a requested output mode, or null (the user
// chooses).
struct FixedDefinition {
  short mode;
  const char* folder;  // below the printer directory, "" for none
  const char* file;
};
constexpr FixedDefinition kFixedDefinitions[] = {
    {3, "", "prev_eps.prd"},
    {4, "Communication", "send-telefax.prd"},
    {5, "Communication", "send-email.prd"},
    {6, "", "kprinter.prd"},
};

// The failure log's title by output mode.
const char* failureLogTitle(short mode) {
  switch (mode) {
    case 4: return "Telefax Status";
    case 5: return "Defekte Email-Adressen";
    default: return "Defekte Adressen";
  }
}

std::string printerDirectory() {
  return qm_field::trimmedBlanks(qm_progDevice()) + "/printer";
}

// The definition path of the requested mode; "" when the user cancelled
// the chooser.
std::string definitionPath(Widget widget, short requestedMode) {
  for (const FixedDefinition& fixed : kFixedDefinitions) {
    if (fixed.mode != requestedMode) continue;
    std::string directory = printerDirectory();
    if (fixed.folder[0] != '\0') directory.append("/").append(fixed.folder);
    return directory + "/" + fixed.file;
  }
  char directory[kChooserBufferSize] = "";
  char name[kChooserBufferSize] = "";
  if (qm_SelectFile(widget, kPrinterDefinitionKind, 0, directory, name) == 0) return "";
  return std::string(directory) + "/" + name;
}

enum class DefinitionRead { complete, unreadable, wrongVersion };

// True when a raw line could be read; its text without the line end.
bool readRawLine(std::FILE* file, std::string* line) {
  line->clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line->push_back(static_cast<char>(c));
  }
  return any;
}

float decimalValue(std::FILE* file) { return std::strtof(readline(file), nullptr); }
int integerValue(std::FILE* file) {
  return static_cast<int>(std::strtol(readline(file), nullptr, 10));
}

// Reads the free lines up to "\START", the version and the thirteen values.
DefinitionRead readDefinition(std::FILE* file, PrinterDefinition* definition) {
  std::string line;
  bool anyLine = false;
  while (readRawLine(file, &line)) {
    anyLine = true;
    if (line.compare(0, 6, "\\START") == 0) break;
  }
  if (!anyLine) return DefinitionRead::unreadable;
  if (std::strcmp(readline(file), kDefinitionVersion) != 0) return DefinitionRead::wrongVersion;
  *definition = PrinterDefinition{};
  qm_field::fillTerminated(definition->printerName, readline(file));
  definition->conversion = static_cast<std::int16_t>(integerValue(file));
  qm_field::fillTerminated(definition->commandOptions, readline(file));
  definition->outputMode = static_cast<std::int16_t>(integerValue(file));
  definition->hpglStepX = decimalValue(file);
  definition->hpglStepY = decimalValue(file);
  definition->marginLeft = decimalValue(file);
  definition->marginRight = decimalValue(file);
  definition->marginTop = decimalValue(file);
  definition->marginBottom = decimalValue(file);
  qm_field::fillTerminated(definition->reservedText, readline(file));
  definition->hpglRotate = integerValue(file) != 0 ? 1 : 0;
  definition->solidFill = integerValue(file) != 0 ? 1 : 0;
  return DefinitionRead::complete;
}

// A step of 0 or no number would divide by zero: the HPGL/2 unit is taken.
float usableStep(float step, const char* axis) {
  constexpr float kHpglUnit = 0.025f;
  if (step > 0.0f) return step;
  ctrace(1, _gtprintf("qmRp_Init: HPGL-Schritt %s %g ungültig, %g mm genommen", axis,
                      static_cast<double>(step), static_cast<double>(kHpglUnit)));
  return kHpglUnit;
}

int clientOffset(const char* column) {
  return static_cast<int>(std::strtol(qm_MandantValue(column), nullptr, 10));
}

void takeDefinition(ReportState& report, const PrinterDefinition& definition) {
  qm_field::fillTerminated(report.printerName, definition.printerName);
  report.conversion = definition.conversion;
  qm_field::fillTerminated(report.commandOptions, definition.commandOptions);
  report.outputMode = definition.outputMode;
  report.hpglStepX = usableStep(definition.hpglStepX, "x");
  report.hpglStepY = usableStep(definition.hpglStepY, "y");
  const int offsetX = clientOffset("PRN_XOFS");
  const int offsetY = clientOffset("PRN_YOFS");
  report.printerMarginLeft = definition.marginLeft + static_cast<float>(offsetX);
  report.printerMarginRight = definition.marginRight - static_cast<float>(offsetX);
  report.printerMarginTop = definition.marginTop - static_cast<float>(offsetY);
  report.printerMarginBottom = definition.marginBottom + static_cast<float>(offsetY);
  qm_field::fillTerminated(report.reservedText, definition.reservedText);
  report.hpglRotate = definition.hpglRotate;
  report.solidFill = definition.solidFill;
}

void openFailureLog(short mode) {
  closefile(&qmRp_process.failureLog);
  qmRp_process.failureCount = 0;
  qm_field::fillTerminated(qmRp_process.failureLogPath,
                           std::string(qm_privateTmpDevice()) + "/.printer.log");
  qmRp_process.failureLog =
      openoutput(qmRp_process.failureLogPath, talvosys.VirtuellerSpeicher_Klein);
  if (qmRp_process.failureLog != nullptr)
    std::fprintf(qmRp_process.failureLog, "%s:\n\n", qm_LangTrans(failureLogTitle(mode)));
}

}  // namespace

int qmRp_Init(Widget widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  ReportState& report = view->report;
  const std::string path = definitionPath(widget, report.outputMode);
  if (path.empty()) return 0;

  PlainStream file = qm_OpenStream(path.c_str(), "re");
  if (!file) {
    qm_InfoWait(1, "", qm_LangTrans(kUnreadable));
    return 0;
  }
  PrinterDefinition definition{};
  const DefinitionRead read = readDefinition(file.get(), &definition);
  file.reset();
  if (read != DefinitionRead::complete) {
    qm_InfoWait(1, "", qm_LangTrans(read == DefinitionRead::unreadable ? kUnreadable
                                                                       : kWrongVersion));
    return 0;
  }
  takeDefinition(report, definition);

  ++qmRp_process.spoolCounter;
  qm_field::fillTerminated(
      report.spoolName,
      _gtprintf("%s/PrintSpooler_%d", qm_privateTmpDevice(), qmRp_process.spoolCounter));
  if (qm_report::openSpool(report) == nullptr) return 0;  // the opener has reported it
  report.completedPages = 0;
  report.line = 0.0f;
  report.firstPagePending = 1;

  openFailureLog(report.outputMode);
  report.printed = 0;
  qmRpt_ForgetClientCurrency();
  qmRp_Reset(widget, view);
  qm_WaitingCursor(widget, true);
  qmRp_process.unansweredReadsAtStart = qmSql_UnansweredReads();
  qmRp_process.documentsSent = 0;
  return 1;
}
