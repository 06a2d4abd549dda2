// Values the program puts into a text field (a row shown, a value read
// back after a save) are not typed by the clerk: while a ProgramPut lives,
// the field's typing checks (width, allowed values, limits, characters)
// let the change pass. Internal to the form toolkit.
#pragma once

class ProgramPut {
 public:
  ProgramPut();
  ~ProgramPut();
  ProgramPut(const ProgramPut&) = delete;
  ProgramPut& operator=(const ProgramPut&) = delete;
};

// Whether the change a text field checks now is one the program puts.
bool isProgramPut();
