// The MySQL layer of libqum.
#pragma once

// Connects to the office database, prepares the schema and selects the
// client; true when the program may go on.
bool qmSql_InitConnection();
