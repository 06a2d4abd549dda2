// Recording handlers for the rows of the command dispatch table: each call
// is kept with its argument order, and a row's handler is put back when the
// recorder goes.
#pragma once

#include "command_dispatch.h"

#include <functional>
#include <vector>

namespace command_test {

enum class Order { kCommon, kCollect, kWall };

struct HandlerCall {
  Order order;
  short command, phase;
  float x, y, z;
  short pointFlag;
};

inline std::vector<HandlerCall>& calls() {
  static std::vector<HandlerCall> recorded;
  return recorded;
}

// What the recording handlers return (by phase) and do besides recording.
inline short& startResult() {
  static short result = 1;
  return result;
}
inline std::function<void(const HandlerCall&)>& onCall() {
  static std::function<void(const HandlerCall&)> action;
  return action;
}

inline short record(const HandlerCall& call) {
  calls().push_back(call);
  if (onCall()) onCall()(call);
  return call.phase == kPhaseStart ? startResult() : 1;
}

inline short common(Widget, short command, short phase, float x, float y, float z, short flag) {
  return record({Order::kCommon, command, phase, x, y, z, flag});
}
inline short collect(Widget, short phase, short command, float x, float y, float z,
                     short flag) {
  return record({Order::kCollect, command, phase, x, y, z, flag});
}
inline short wall(Widget, short phase, float x, float y, float z, short command, short flag) {
  return record({Order::kWall, command, phase, x, y, z, flag});
}

// Puts a recording handler of the row's own argument order into the row
// of each command; restores the rows at the end of its scope.
class RecordingRows {
 public:
  explicit RecordingRows(std::initializer_list<short> commands) {
    calls().clear();
    startResult() = 1;
    onCall() = nullptr;
    for (short command : commands) {
      CommandRow* row = commandRowOf(command);
      if (row == nullptr) continue;
      saved_.push_back({row, *row});
      if (row->collect != nullptr)
        row->collect = collect;
      else if (row->wall != nullptr)
        row->wall = wall;
      else
        row->handler = common;
      if (row->secondStep != nullptr) row->secondStep = common;
    }
  }
  ~RecordingRows() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) *it->row = it->original;
    onCall() = nullptr;
  }
  RecordingRows(const RecordingRows&) = delete;
  RecordingRows& operator=(const RecordingRows&) = delete;

 private:
  struct Saved {
    CommandRow* row;
    CommandRow original;
  };
  std::vector<Saved> saved_;
};

// The phases recorded for a command, in order.
inline std::vector<short> phasesOf(short command) {
  std::vector<short> phases;
  for (const HandlerCall& call : calls())
    if (call.command == command) phases.push_back(call.phase);
  return phases;
}

}  // namespace command_test
