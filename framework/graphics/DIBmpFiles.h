#pragma once
// Bitmap files and streams: the TDIB methods of the Files section of DIBmp.h (BMP streams and form data,
// PNG and TGA files, CF_DIB clipboard blocks) and the registrations that make them reachable.
//
// Every reader decodes the whole file into a plain record first and replaces the image only then: a bad
// file raises (EInvalidGraphic "DIB is invalid", or EPngError with libpng's message) and the bitmap keeps
// its previous image. Loaded images are memory-only. BMP RLE data stays compressed in the image until
// TDIB::DecodeCompressed; it has been checked to decode cleanly when it was read.

// Registers, once, TGraphic, TDIB (binary property "DIB" holding the WriteData bytes) and TDIBmp
// (CVCount, DrawMode) with the form filer, and TDIBmp with the picture class for the extension "dib"
// ("Device Independent Bitmap") and for CF_DIB. [ui-thread]
void RegisterDIBmpFiles();
// Undoes the picture class registrations. [ui-thread]
void UnregisterDIBmpFiles();
