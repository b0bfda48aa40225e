#pragma once
// vyr --from-qr FILE... --to DIR: each payment QR code of the pictures and PDFs a new
// payment order in DIR, named as imported documents are. One line a code on stdout:
// the file, the page ("-" for a picture), the payee and the sum, tab-separated, then the
// document written, or the fault of the code; the directory's warnings on stderr.
// Exit 0 when every file gave a code and every code was read, 1 when some file gave none
// or a faulty one, 2 when a file is neither a picture nor a PDF or the folder cannot be
// written.

#include <filesystem>
#include <iosfwd>
#include <span>

#include "core/FieldMap.h"

class DataPlaces;

// `payer`: the payer's requisites each order takes (--organisation); none by default.
int RunFromQrCommand(const DataPlaces& places, std::span<const std::filesystem::path> files,
                     const std::filesystem::path& folder, std::ostream& out, std::ostream& errors,
                     const FieldMap& payer = {});
