/*
 * Captures the calls a manual writer makes: recordWriter installs the recorder, runs the writer
 * and hands back the calls, which allTexts flattens for searching. The recorder is a plain
 * function without state of its own, so it reaches the current list through a file-level pointer,
 * one recording at a time.
 */
#include "manual_record.h"

#include "qm_documents.h"

namespace manual_test {

namespace {

std::vector<Call>* recording = nullptr;

void recordCall(const char* operation, int count, const char* const* arguments) {
  if (recording == nullptr) return;
  Call call{operation};
  for (int i = 0; i < count; ++i) call.emplace_back(arguments[i]);
  recording->push_back(std::move(call));
}

}  // namespace

std::vector<Call> recordWriter(Writer writer) {
  std::vector<Call> calls;
  const short mode = qmDoc_document.doc_outp;
  qmDoc_document.doc_outp = 0;  // every call recorded, none writes
  recording = &calls;
  qmDoc_SetCallRecorder(recordCall);
  writer(nullptr, nullptr, nullptr);
  qmDoc_SetCallRecorder(nullptr);
  recording = nullptr;
  qmDoc_document.doc_outp = mode;
  return calls;
}

std::string allTexts(const std::vector<Call>& calls) {
  std::string texts;
  for (const Call& call : calls) {
    // Index 0 holds the operation, so {"qmDoc_Header", "2", "Titel"} yields "2\nTitel\n".
    for (std::size_t i = 1; i < call.size(); ++i) {
      texts += call[i];
      texts += '\n';
    }
  }
  return texts;
}

}  // namespace manual_test
