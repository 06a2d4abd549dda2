// The HTML writer's own state, shared by its files (html_page, html_text,
// html_links, html_forms, html_menus): the settings of the last
// qmHtm_SetStdOut2HTM and setters, the page counters, and a few writers
// that several of those files use.
#pragma once

#include <string>
#include <string_view>

struct HtmlWriterState {
  int socket = 0;
  bool webMode = false;
  std::string ipAddress;
  std::string hostName;
  std::string linkHost;
  std::string site;
  std::string linkPort;
  std::string pageIdName;
  std::string pageIdText;
  std::string pictureDirectory;
  std::string formColour = "#D0E0F0";
  std::string labelColour = "#7C97DF";
  std::string fieldColour = "#6C87CF";
  std::string urlDirectory;
  std::string localDirectory;
  std::string accessName;
  int indentCount = 0;
  int rolloverCounter = 0;
  int subItemDepth = 0;
  short alignment = 0;
};

HtmlWriterState& htmlState();

// Writes the bytes to the channel as HPrint does.
void htmlWrite(std::string_view text);
// Appends the text with the seven German letters as entities; texts of any
// length (converted in pieces cut at character boundaries).
void htmlAppendConverted(std::string& out, std::string_view text);
// The converted text (a reused buffer, valid until the next call).
const std::string& htmlConverted(std::string_view text);
// The text through the message catalogue "quilmer".
const char* htmlTranslated(const char* text);
// Text with "&", "<", ">" and '"' as entities.
std::string htmlEscaped(std::string_view text);
// Copies the text into a fixed field of `size` bytes, cut at a UTF-8
// character boundary, always NUL-terminated.
void htmlCopyField(char* field, std::size_t size, std::string_view text);
// The fixed style block of every page.
void htmlWriteStyleBlock();
// The content of the shared script file.
std::string htmlScriptText();
// The background attribute text of tables and cells: `colourFormat` for
// "#...", `pictureFormat` for other non-empty texts, "" otherwise.
std::string htmlTableOpening(std::string_view background, int cellPadding);
