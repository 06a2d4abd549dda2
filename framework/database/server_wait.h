// While the program waits for the database server (a statement or a
// connect blocks the event loop), what the user sees: after a moment the
// program's windows show the watch cursor and take no clicks, and a note
// says that the program waits for the database. Internal to the database
// layer.
#pragma once

// The wait around one blocking call of the client library: made right
// before it, ended right after it (the note and the cursor are gone when
// the destructor returns). A wait that ends within a moment shows nothing.
// Without a display (start mode 3, no top level) it does nothing.
class ServerWait {
 public:
  ServerWait();
  ~ServerWait();
  ServerWait(const ServerWait&) = delete;
  ServerWait& operator=(const ServerWait&) = delete;

 private:
  bool armed_ = false;
};
