// System probes of libqum: host and user name, installed programs and
// packages, running processes, disk space, the users, groups and hosts of
// the system files, environment look-ups, version texts and the browser.
// Texts are scratch-ring copies; commands run without a shell.
#pragma once

#include <string>

typedef struct _WidgetRec* Widget;

// Bytes each text buffer handed to the probes must hold (255 characters
// and a NUL); longer values are cut.
inline constexpr int QM_PROBE_TEXT_SIZE = 256;
// Bytes of the report buffer of allLibrariesOK.
inline constexpr int QM_LIBRARY_REPORT_SIZE = 4352;

// A line of "/etc/group".
struct SystemGroupRecord {
  char name[256];
  char password[4];  // cut to 3 characters
  unsigned short groupId;
  std::string members;
};

// A line of "/etc/passwd".
struct SystemUserRecord {
  char name[256];
  char password[4];  // cut to 3 characters
  unsigned short userId;
  unsigned short groupId;
  char comment[256];
  char home[256];
  char shell[256];
};

// A line of "/etc/hosts".
struct SystemHostRecord {
  char address[256];
  std::string name;
};

// --- Host, user and packages --------------------------------------------------

// The host name ("hostname"); "" when none.
char* qm_Hostname(Widget unused = nullptr);
// The fully qualified host name ("hostname -f"); "" when none.
char* qm_FullHostname(Widget unused = nullptr);
// The login name ("whoami"), found once and then kept.
char* qm_Username(Widget unused = nullptr);
// The database user the settings name (QMSQL_USER), or the login name in
// lower case when they name none: the user the connection logs in as.
std::string qm_DatabaseUser();

// The words of the lines of "rpm -qa" that contain `pattern`, into
// packages[1], packages[2], ... (each QM_PROBE_TEXT_SIZE bytes, at most
// capacity - 1 of them); *count receives their number. 1 when any was found.
int getinstalledpackages(Widget unused, const char* pattern, int* count,
                         char** packages, int capacity);
// The installed package's size in megabytes ("rpm -qi"); 1 when found,
// else 0 after "Kann das Paket %s nicht auslesen" on standard output.
int getinstalledpackagessize(Widget unused, const char* package, int* size);
// The same for a package file ("rpm -qi -p").
int getrpmpackagessize(Widget unused, const char* packageFile, int* size);

// --- Programs and processes ---------------------------------------------------

// 1 when "which" finds the program; else 0 after a level-1 trace naming the
// topic and the program, given once until another program is reported.
int BinFileFound(Widget unused, const char* topic, const char* program);
// 1 when "ldd -d" finds every library of directory/program; else 0 with
// the report in `report` (QM_LIBRARY_REPORT_SIZE bytes).
int allLibrariesOK(Widget unused, const char* directory, const char* program,
                   const char* label, char* report);
// 1 when more words of "ps x" than `allowed` contain "bin/" followed by the
// lower-cased program name, else 0 (also when ps cannot be run).
int ProgramAlreadyRunning(Widget unused, const char* program, int allowed);
// The process id at the start of the last line of "ps -C program" that
// names the program; 1 when found, else 0.
int getIDNumOfProgram(Widget unused, const char* program, int* processId);
// Device, size and available space (1K blocks) of the file system holding
// `path` (created first) into the three buffers (QM_PROBE_TEXT_SIZE bytes
// each); 1 on success, else 0 after a report through qm_Error code 5. A
// path starting with "-" is refused that way.
int getdiskspace(Widget unused, const char* path, char* device, char* size,
                 char* available);
// Opens the address in "Netscape", started in the background: 0 when the
// browser was started, -1 when it could not be or the address starts with
// "-" (refused, traced), 0 when it is not installed.
int qm_CallInternet(Widget unused, const char* address);

// --- System files ---------------------------------------------------------------

// The users of "/etc/passwd" with seven fields and an id from lowest to
// highest, into users[0 .. capacity-1]; *count receives their number.
void getUsers(Widget unused, int* count, SystemUserRecord* users,
              unsigned short lowest, unsigned short highest, int capacity);
// The groups of "/etc/group" with four fields and an id in the range.
void getGroups(Widget unused, int* count, SystemGroupRecord* groups,
               unsigned short lowest, unsigned short highest, int capacity);
// The hosts of "/etc/hosts" whose address contains "." and that name a host.
void getHosts(Widget unused, int* count, SystemHostRecord* hosts, int capacity);

// --- Environment, version and help ------------------------------------------------

// The variable's value, else the default ("" when both are missing); with
// `warn` a missing variable is traced at level 1.
char* CheckAndGetEnvironment(const char* name, const char* defaultText, int warn);
// The one-line version text: "<program> Linux/<machine>-<release> (<date>)".
char* getprogrammversion(const char* unused = nullptr);
// The same with the build date on a second line.
char* getprogrammversion_parsed(const char* unused = nullptr);
// The link target of `term` in the HTML file, or "index.html".
char* getnode4htmlbrowser(const char* path, const char* term);

// --- Network --------------------------------------------------------------------

// Bytes of each buffer of the network look-ups.
inline constexpr int QM_NETWORK_TEXT_SIZE = 64;

// Fills, for the first interface of that name, its name and IPv4 address
// and, for Ethernet-like and PPP interfaces, the hardware address
// ("%2.2x.%2.2x..."), the net mask, the broadcast address, the MTU and the
// metric; a value the kernel does not give leaves its buffer as it was.
// Each buffer holds QM_NETWORK_TEXT_SIZE bytes. False when no interface has
// the name, or after a report through qm_Error code 5 when the interface
// list cannot be had.
bool qm_getNetworkInfos(const char* name, char* interfaceName, char* address,
                        char* hardwareAddress, char* netmask, char* broadcast, char* mtu,
                        char* metric);
// The interface's IPv4 address, "" when not found (scratch ring).
char* qm_getIPAdress(const char* name);
// The official name, the first address as a signed 32-bit number in host
// byte order ("%i") and as dotted text, each into a QM_PROBE_TEXT_SIZE-byte
// buffer; three empty texts when the host cannot be resolved.
void qm_getHostbyName(const char* host, char* officialName, char* addressNumber,
                      char* dottedAddress);
// The same for an IPv4 address of four bytes in network order.
void qm_getHostbyADDR(const unsigned char* address, char* officialName, char* addressNumber,
                      char* dottedAddress);
