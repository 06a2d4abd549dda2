// Public interface of libqum, the application framework.
#pragma once

#include "qm_error.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_strings.h"
#include "qm_trace.h"
