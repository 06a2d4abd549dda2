// The system record talvosys: directories, settings from "system.ini",
// display state and the run state of the drawing work. Fields are added as
// the settings, directories and the frame fill them.
#pragma once

struct SystemRecord {
  char USED_LANGUAGE[32];  // language of the translation files; "de_D..." = German
};

extern SystemRecord talvosys;
