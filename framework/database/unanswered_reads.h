// The count behind qm_sql_reads.h, kept by the find functions. Internal to
// the database layer.
#pragma once

typedef struct st_mysql MYSQL;

// Counts a read on `connection` that failed, when the connection's last
// error says the server is gone or does not answer; true when it was so.
bool qmSql_NoteFailedRead(MYSQL* connection);
