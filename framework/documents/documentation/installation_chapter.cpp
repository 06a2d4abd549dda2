// The manual notice on the cover of every printed manual and the chapter
// "SYSTEM" of the user manual. The chapter states this installation: the
// QM_* folders and their defaults as the start-up resolves them, the
// settings file in the private program folder, where the trace log lies,
// the drawing fonts and the start of the program.
#include "document_steps.h"

#include "qm_dates.h"
#include "qm_doc_texts.h"
#include "qm_documents.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_probes.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace install_text {
namespace {

using namespace doc_steps;

// --- Manual notice --------------------------------------------------------------

constexpr Step kAboutThisManual[] = {
    newPage(),
    header(1, "Zu diesem Handbuch"),
    newLine(2),
    text("Dieses Handbuch gibt einen Überblick über alle Befehle zum schnellen Nachschlagen. "
         "Wo ein Befehl andere beeinflusst oder an anderer Stelle weiter erklärt wird, ist "
         "darauf hingewiesen."),
    text("Die Kapitel führen von den Grundlagen aus Schritt für Schritt in die Materie ein."),
    text("Die Handbücher werden laufend überarbeitet und ergänzt."),
    text("Die Benutzerhandbücher der Quilmer-Reihe geben einen vollständigen Überblick über die "
         "Arbeit mit der Software."),
    newLine(2),
    text("Dieses Handbuch ist als Ganzes urheberrechtlich geschützt. Vervielfältigung, "
         "Übersetzung, Mikroverfilmung und die Einspeicherung und Verarbeitung in "
         "elektronischen Systemen bedürfen der Zustimmung des Herausgebers."),
    newLine(),
    text("UNIX ist ein eingetragenes Warenzeichen von The Open Group."),
    text("OSF/Motif ist ein Warenzeichen der Open Software Foundation."),
    text("Das X Window System ist ein Warenzeichen von The Open Group."),
    text("Microsoft ist ein eingetragenes Warenzeichen der Microsoft Corporation."),
};

// --- Installation chapter ---------------------------------------------------------

constexpr Step kRequirements[] = {
    chapter("SYSTEM"),
    text("Im Folgenden werden der erforderliche Rechner und die nutzbaren Geräte beschrieben. "
         "Alle Programme der Quilmer-Reihe sind für Unix/Linux neu geschrieben und mit dem "
         "dort verfügbaren Compiler für 32 und 64 Bit übersetzt. Geeignet sind alle "
         "3D-hardwarebeschleunigten Grafikkarten, die vom Betriebssystem einwandfrei "
         "unterstützt werden."),
    text("Unterstützte Betriebssysteme"),
    text("Linux in der aktuellen Version mit dem X Window System und Motif; die erforderliche "
         "Version ist auf dem ausgelieferten Datenträger angegeben. Diese Installation ist "
         "für Debian GNU/Linux 12 erstellt."),
    header(1, "Unterstützte Mäuse"),
    text("3-Tasten-Mäuse"),
    header(2, "Unterstützte Plotter / DRUCKER"),
    text("100 % HPGL2-kompatible Plotter und Drucker"),
    text("PostScript-kompatible Plotter und Drucker"),
    header(1, "Sonstige Ausgaben"),
    text("Export für HPGL2"),
    text("Export für PostScript"),
    text("Export im PDF-Format"),
    text("Ausgabe auf Telefax"),
    text("Ausgabe als E-Mail"),
    header(1, "Installation LINUX-Version"),
    text("Es folgen Informationen zur Installation des Programmsystems. Das Programm talvo und "
         "seine Bibliotheken libqum und libtalvo werden mit CMake gebaut; die mitgelieferten "
         "Dateien (Druckerdefinitionen, Ikonen, Optionslisten, Texturen, Anbieterdaten) liegen "
         "neben dem Programm. Die Bürodatenbank liegt auf einem MariaDB-Server."),
    text("Hinweis:"),
};

// These steps are fixed text, cut off from kRequirements because the trace log paragraph between
// the two tables is composed at run time. The table ends with the four file endings and a blank
// line, so the paragraph about the .sss file, also composed at run time, can follow the list
// directly.
constexpr Step kStart[] = {
    header(1, "Programm starten."),
    text("Nach der Installation wird das Programm gestartet, indem Sie in einer Konsole der "
         "grafischen Oberfläche seinen Namen talvo eingeben. Aus dem Quellbaum startet "
         "scripts/run das Programm: es baut es, startet bei Bedarf einen MariaDB-Server (Daten "
         "in ~/.Talvo/mysql) und einen X-Server, setzt die Ordner QM_* und ruft talvo im "
         "persönlichen Ordner auf."),
    text("Thats all, folks..."),
    header(1, "Swap Partition und ARBEITSSPEICHER"),
    text("Der Rechner braucht ausreichend Arbeitsspeicher. Reicht er nicht aus, lagert das "
         "Betriebssystem auf die Swap-Partition aus, und die Programme werden langsam."),
    header(1, "Dateien einer Zeichnung"),
    text("Jede Zeichnung und jeder Bibliothekseintrag besteht aus 4 Dateien, die den Namen der "
         "Zeichnung tragen, mit folgenden Endungen:"),
    text("*.sss\tStatus der Zeichnung"),
    text("*.xpm\tIkon der Zeichnung"),
    text("*.iii\tIndex der Zeichnung (Wichtig)"),
    text("*.ddd\tDaten der Zeichnung (Wichtig)"),
    newLine(),
};

// This table takes up the file endings at .xpm, after writeStatusFileNote has dealt with .sss. Its
// last sentence ends in a colon and introduces the list that writeFolders prints, so a step added
// at the end would come between that sentence and its list.
constexpr Step kSettings[] = {
    text("Die Datei .xpm ist das Vorschaubild, das beim Laden und Speichern von Zeichnungen "
         "angeboten wird."),
    text("Wird eine Datei .xpm oder .ppp gelöscht, wird sie sofort neu aufgebaut."),
    text("Die Dateien .iii und .ddd enthalten die Zeichnung selbst und dürfen niemals gelöscht "
         "werden."),
    header(1, "Einstellungen"),
    text("Es folgen Informationen zur Einrichtung des Rechners für das Programmsystem: die "
         "Startfunktionen des Programms, die Maus, die Bildschirmfarben, die Systemeinstellungen "
         "der Software und die Einstellungen für Drucker und Plotter."),
    header(2, "Grundeinstellungen"),
    text("Die Grundeinstellungen kommen aus Dateien auf der Festplatte. In welchen Ordnern das "
         "Programm arbeitet, geben die Umgebungsvariablen QM_* an; scripts/run setzt sie. Ist "
         "eine nicht gesetzt, gilt ihre Vorgabe:"),
};

// A directory variable, its use and its default as the start-up resolves
// it; `slot` of talvosys.directory (system) or zeichnung.workDirectory.
struct FolderVariable {
  const char* name;
  // Both this and the fallback are German source texts that writeFolders passes through the
  // catalogue. The fallback is only wording for the reader: no folder is computed from it, so a
  // change of a real default at start-up has to be repeated here by hand.
  const char* use;
  const char* fallback;
  // Selects the array that the slot indexes. The SYSDIR_* and WORKDIR_* constants belong to
  // different arrays, so flag and constant have to be changed together; QM_BAC, for example, has a
  // default below ~/.Talvo yet is kept in talvosys.directory.
  bool system;
  int slot;
};

constexpr const char* kProgramFolder = "der Ordner des Programms";
constexpr const char* kDocFolder = "der Ordner des Programms, sonst ~/.Talvo/doc";

// The rows are printed in this order. writeFonts also takes the row of QM_USE by its position,
// index 2, so a row inserted before it or a new sorting needs that index adapted as well.
constexpr FolderVariable kFolderVariables[] = {
    {"QM_QUM", "Druckerdefinitionen (Ordner printer), Klänge, Übersetzungen, Texturen",
     kProgramFolder, true, SYSDIR_QUM},
    {"QM_SHARE", "gemeinsame Daten, Ebenenvorgaben (Ordner lay)", kProgramFolder, true,
     SYSDIR_SHARE},
    {"QM_USE", "Ikonen, Zeichnungszeichensätze (Ordner fnt), Startbild", kProgramFolder, true,
     SYSDIR_USE},
    {"QM_EXE", "Programme", kProgramFolder, true, SYSDIR_EXE},
    {"QM_DOC", "Dokumentation", kDocFolder, true, SYSDIR_DOC},
    {"QM_IMG", "Bilder der Dokumentation", kDocFolder, true, SYSDIR_IMG},
    {"QM_DAT", "Datenaustausch", "~/.Talvo/dat", false, WORKDIR_DATA_EXCHANGE},
    {"QM_PRO", "Projekte und Zeichnungen", "~/.Talvo/pro", false, WORKDIR_PROJECTS},
    {"QM_IOU", "Import und Ausgabe", "~/.Talvo/tmp", false, WORKDIR_IMPORT_OUTPUT},
    {"QM_WOH", "Wohnflächen", "~/.Talvo/woh", false, WORKDIR_AREA_TAKEOFF},
    {"QM_KUB", "Kubaturen", "~/.Talvo/kub", false, WORKDIR_CUBATURE},
    {"QM_RBU", "Arbeitsordner rbu", "~/.Talvo/rbu", false, WORKDIR_RBU},
    {"QM_LIB", "Elementbibliothek", "~/.Talvo/tmp", false, WORKDIR_LIBRARY},
    {"QM_MAU", "Bibliothek der Maueröffnungen", "~/.Talvo/mau", false, WORKDIR_OPENINGS},
    {"QM_FAX", "Telefaxe", "~/.Talvo/fax", false, WORKDIR_FAX},
    {"QM_PIC", "gerenderte Bilder", "~/.Talvo/pic", false, WORKDIR_PICTURES},
    {"QM_MAS", "Arbeitsordner mas", "~/.Talvo/tmp", false, WORKDIR_MAS},
    {"QM_BAC", "automatische Sicherungen", "~/.Talvo/sic", true, SYSDIR_BAC},
};

// The text of a folder field ("" when unset).
std::string folderOf(const FolderVariable& variable) {
  // Reads the folder in force during this run, not the environment variable itself. The value
  // therefore also shows a default that the start-up has put into the field.
  const char* field = variable.system ? talvosys.directory[variable.slot]
                                      : zeichnung.workDirectory[variable.slot];
  return qm_field::trimmedBlanks(std::string(qm_field::within(field, sizeof talvosys.directory[0])));
}

// The name is set into file and folder names such as "%s.log" and "~/.%s/tmp". The fallback keeps
// these readable: without it an empty name would give ".log" and "~/./tmp" instead of "Talvo.log"
// and "~/.Talvo/tmp".
std::string programName() {
  const std::string name = qm_field::orEmpty(getProgrammName());
  return name.empty() ? "Talvo" : name;
}

// An empty result means that no private folder is known; writeFolders then leaves out the line
// with the full path of system.ini and prints just the general note.
std::string privateFolder() {
  return qm_field::trimmedBlanks(std::string(
      qm_field::within(talvosys.directory[SYSDIR_PROGRAM], sizeof talvosys.directory[0])));
}

// The trace log of this run as a full path.
std::string traceLogPath() {
  // An empty or absolute path is returned as it is. A relative one is joined to the working
  // directory: "./Talvo.log" started in /home/u becomes "/home/u/Talvo.log". The directory is
  // asked for at the time of printing, so the result relies on the process still being in the
  // folder against which the log's name was meant.
  std::string path = qm_field::orEmpty(getctracefile());
  if (path.empty() || path[0] == '/') return path;
  // Dropping the leading "./" keeps it out of the middle of the joined path, which would otherwise
  // read "/home/u/./Talvo.log".
  if (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  char folder[4096];
  // getcwd fails when the folder's path does not fit the buffer or the folder no longer exists.
  // The relative name is then still printed, by now without its "./".
  if (getcwd(folder, sizeof folder) == nullptr) return path;
  return std::string(folder) + "/" + path;
}

// Where this run writes its trace log.
void writeTraceLogNote() {
  const std::string name = programName();
  // The translated text itself serves as the format, so a translation in the catalogue has to keep
  // both %s. The same name fills them: first the log file, then the private folder below the home
  // directory.
  qmDoc_Text(_gtprintf(translated("Bei jedem Programmstart schreibt das Programm die Datei "
                                  "\"%s.log\" in den Ordner, in dem es gestartet wird "
                                  "(scripts/run startet es im persönlichen Ordner); ist dieser "
                                  "Ordner nicht beschreibbar, in den Ordner \"~/.%s/tmp\"."),
                       name.c_str(), name.c_str()));
  qmDoc_Text(_gtprintf(translated("Die Protokolldatei dieses Laufs: %s"), traceLogPath().c_str()));
}

// Kept out of the step tables because the name of the private folder is known only at run time,
// while the tables are constants. It has to be called between kStart, which lists the endings, and
// kSettings, which goes on with .xpm.
void writeStatusFileNote() {
  qmDoc_Text(_gtprintf(
      translated("Die Datei .sss enthält die letzten Einstellungen der Zeichnung (Linienfarbe, "
                 "Ebenen und mehr). Wird sie gelöscht, wird sie sofort aus den Vorgaben der "
                 "Datei \"system.ini\" im Ordner \"~/.%s\" neu aufgebaut."),
      programName().c_str()));
}

void writeFolders() {
  for (const FolderVariable& variable : kFolderVariables) {
    const std::string now = folderOf(variable);
    // One item is built from up to three parts. For QM_DAT this gives "Datenaustausch; Vorgabe:
    // ~/.Talvo/dat", followed by "; zur Zeit: " and the folder in use when the field is filled; an
    // unset field just leaves the last part out.
    std::string line = std::string(translated(variable.use)) + "; " +
                       _gtprintf(translated("Vorgabe: %s"), translated(variable.fallback));
    if (!now.empty()) line += std::string("; ") + _gtprintf(translated("zur Zeit: %s"), now.c_str());
    qmDoc_Item(variable.name, line.c_str());
  }
  const std::string name = programName();
  qmDoc_Text(_gtprintf(translated("Viele weitere Einstellungen stehen in der Datei "
                                  "\"system.ini\" im Ordner \"~/.%s\"; sie sind in der Datei "
                                  "selbst beschrieben."),
                       name.c_str()));
  // The general note above names the folder by pattern, this one gives the resolved path for the
  // user who prints the manual.
  const std::string folder = privateFolder();
  if (!folder.empty())
    qmDoc_Text(_gtprintf(translated("Die Datei dieses Benutzers: %s/system.ini"), folder.c_str()));
}

// The TrueType files of the font table, five to a line.
std::vector<std::string> availableFontLines() {
  std::vector<std::string> lines;
  std::string line;
  int onLine = 0;
  for (const FontEntry* font : FTool) {
    // Empty slots, fonts whose file was not found and entries without a name are passed over
    // before counting, so they leave no gap in a line of five.
    if (font == nullptr || font->found != 1 || font->name[0] == '\0') continue;
    // A full line is stored only when a further font arrives. Seven fonts give one line of five
    // and one of two, and exactly five give a single line with no empty one after it.
    if (onLine == 5) {
      lines.push_back(line);
      line.clear();
      onLine = 0;
    }
    if (onLine > 0) line += ", ";
    line += qm_field::text(font->name) + ".ttf";
    ++onLine;
  }
  // Stores the last line, which the loop has not yet handed over. With no usable font the line is
  // empty and so is the result, which writeFonts answers with "keine".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void writeFonts() {
  qmDoc_Header(1, translated("Zeichnungszeichensätze"));
  // Index 2 is the row of QM_USE in kFolderVariables. A set folder such as /opt/use is shown as
  // "/opt/use/fnt"; an unset one is replaced by a wording that points to the folder beside the
  // program.
  std::string fontFolder = folderOf(kFolderVariables[2]);
  fontFolder = fontFolder.empty() ? std::string(translated("fnt neben dem Programm"))
                                  : fontFolder + "/fnt";
  qmDoc_Text(_gtprintf(translated("Jeder TrueType-Zeichensatz kann verwendet werden. Eine "
                                  "Zeichensatzdatei, die in den Ordner fnt von QM_USE (zur "
                                  "Zeit: %s) kopiert wird, wird beim nächsten Programmstart "
                                  "erkannt."),
                       fontFolder.c_str()));
  qmDoc_Text(translated("Mitgeliefert wird arialn.ttf: Liberation Sans Narrow aus dem Paket "
                        "fonts-liberation, beim Bauen in den Ordner fnt neben dem Programm "
                        "kopiert."));
  qmDoc_Text(translated("Folgende Zeichensätze sind zur Zeit verfügbar:"));
  const std::vector<std::string> lines = availableFontLines();
  if (lines.empty()) qmDoc_Text(translated("keine"));
  for (const std::string& line : lines) qmDoc_Text(line.c_str());
}

}  // namespace
}  // namespace install_text

// writeManual calls this on the cover, below the title, before the counting pass begins. The three
// headers finish the cover page; the first step of kAboutThisManual is a page break, so the notice
// starts on a page of its own.
void _doc_LizenzHinweis(Widget parent) {
  using namespace install_text;
  qmDoc_Header(2, getprogrammversion_parsed());
  qmDoc_Header(3, qm_getAuthorHeadline(parent));
  qmDoc_Header(4, _gtprintf(translated("Gedruckt am %s"), qm_GetDate()));
  // View and flag may be null here, and likewise in the walks of the chapter below, because these
  // tables hold no Call step that would hand them to a routine.
  walk(parent, nullptr, nullptr, kAboutThisManual);
}

// The paragraphs composed at run time sit between the tables, and the texts lean on each other, so
// the order of these calls is part of the wording. The user manual runs this twice, once to count
// pages and once to print. Both runs have to produce the same lines, or the page numbers in the
// contents no longer fit; what is read here should therefore not change between the passes. The
// view and the flag are not used.
int _doc_InstallationDocText(Widget parent, ViewRecord*, XtPointer) {
  using namespace install_text;
  walk(parent, nullptr, nullptr, kRequirements);
  writeTraceLogNote();
  walk(parent, nullptr, nullptr, kStart);
  writeStatusFileNote();
  walk(parent, nullptr, nullptr, kSettings);
  writeFolders();
  writeFonts();
  return 0;
}
