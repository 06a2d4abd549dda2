// Public interface of libtalvo, the CAD kernel.
#pragma once

#include "drawing_files.h"
#include "drawing_font.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "geometry.h"
#include "drawing_records.h"
#include "hidden_records.h"
#include "layer_records.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_commands.h"
#include "talvo_hooks.h"
#include "view_geometry.h"
