/*
 * Builds the error whose text joins path and reason, keeping both separately.
 */
#include "base/data_file_error.h"

namespace ravel {

DataFileError::DataFileError(const std::string& path, const std::string& reason)
    : std::runtime_error(path + ": " + reason), path_(path), reason_(reason)
{}

} // namespace ravel
