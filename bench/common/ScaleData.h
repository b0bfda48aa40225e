#pragma once
// Data at the size a user's years of work give, written once per run for the benchmarks:
// a folder of generated payment documents and a counterparty book.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "core/FieldMap.h"

// One document in this many names Zelenograd in its purpose: the 1 % search.
constexpr int kScaleSearchEvery = 100;

// Writes `count` payment orders over three years into `folder`, a folder per month as
// users keep them; returns the bytes written.
std::uintmax_t WriteScaleDocuments(const std::filesystem::path& folder, int count);
// The same documents without writing them: each one's file name under the folder and its fields.
void ForEachScaleDocument(int count,
                          const std::function<void(const std::filesystem::path&, const FieldMap&)>& take);

// Writes a counterparty book of `count` recipients of the payment order into `folder`.
void WriteScaleCounterparties(const std::filesystem::path& folder, int count);
