// What the recording stand-ins of the program's save hooks saw.
#pragma once

struct ViewRecord;

namespace talvo_test {

struct SaveHookCalls {
  int beforeSave = 0;
  int beforeUpdate = 0;
  ViewRecord* lastView = nullptr;
};
extern SaveHookCalls saveHookCalls;

}  // namespace talvo_test
