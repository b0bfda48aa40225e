#pragma once
// How a form hands its document to the form-printing library.
