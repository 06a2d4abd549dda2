// System probes of libqum: user and host name, the program's version text
// and the free disk space of a directory. Texts are scratch-ring copies.
#pragma once

typedef struct _WidgetRec* Widget;

// The host name; "" when none.
char* qm_Hostname(Widget unused = nullptr);
// The login name, found once and then kept.
char* qm_Username(Widget unused = nullptr);
// The one-line version text of the program.
char* getprogrammversion(const char* unused = nullptr);
// Device, size and available space (1K blocks) of the file system holding
// `path`, as texts into the three buffers; 1 on success, else 0.
int getdiskspace(Widget unused, const char* path, char* device, char* size,
                 char* available);
