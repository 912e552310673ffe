// The library's file layer, one header per concern; include the one you need,
// or this one for all of them.
//   host_file.h      the file interface and the host system's file
//   path_buf.h       fixed-size path buffers and the folder queries
//   paths.h          splitting, joining and lower-casing path texts
//   folders.h        deleting, moving, creating and removing files and folders
//   file_fallback.h  opening a file in the first folder that accepts it
//   whole_file.h     whole-file reads and replacing writes
//   file_finder.h    the directory search
#pragma once

#include "base/file_fallback.h"
#include "base/file_finder.h"
#include "base/folders.h"
#include "base/host_file.h"
#include "base/path_buf.h"
#include "base/paths.h"
#include "base/whole_file.h"
