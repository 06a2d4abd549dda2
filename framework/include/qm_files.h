// Files, directories and paths of libqum.
#pragma once

// Creates every directory along an absolute path (mode 0770); 1 when all
// exist afterwards, 0 when at least one could not be made.
int qm_mkdir(const char* path);
