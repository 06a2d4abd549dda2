// The small IPv4 TCP socket layer of the fax client: a listening data
// socket, a control connection, whole replies of an FTP-like protocol and
// their check. Every wait (connect, accept, a reply) is bounded by the
// wait limit and ends as a failure when it runs out.
#pragma once

typedef struct _WidgetRec* Widget;

// The bound of each wait in milliseconds (30,000 unless set).
int qmCS_WaitLimit();
void qmCS_SetWaitLimit(int milliseconds);

// A stream socket bound to HFAXD_LOCALHOST at the port, listening with a
// backlog of 3; -1 when it cannot be made.
int qmCS_CreateServer(int port);
// A stream socket connected to the dotted IPv4 address at the port; 0 when
// the connection fails (the socket is closed), or the failing value of
// socket().
int qmCS_CreateClient(const char* address, int port);
// Accepts one connection on the listening socket from HFAXD_HOST (others
// are closed and the wait goes on); the connected socket, or -1 after the
// error dialog when none came in time.
int qmCS_InpMultLineString_Init(Widget parent, int listening);
void qmCS_InpMultLineString_End(Widget parent, int socket);
void qmCS_CloseSocket(int socket);
// Sends the whole text; false when that failed or ran out of time.
bool qmCS_OutString(Widget parent, int socket, const char* text);
// Reads one whole reply, up to its final "nnn " line (at most 65,535
// bytes), into the process's receive buffer; null when nothing complete
// came in time or the connection ended.
char* qmCS_InpString(Widget parent, int socket);
// 0 for a good reply; 1 for a missing or too short one; the reply code of
// an error reply (4xx, 5xx of the protocol), written to standard output.
int qmCS_InpCheck(Widget parent, const char* answer);
// "a,b,c,d,high,low": the PORT argument of the address and port.
char* qmCS_makePort(int a, int b, int c, int d, int port);
// Splits HFAXD_LOCALHOST into its four bytes; false after the error dialog
// when it is no dotted IPv4 address.
bool qmCS_getOwnIP(unsigned char* bytes);
