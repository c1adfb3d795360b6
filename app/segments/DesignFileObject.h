#pragma once
// A design of the site that writes its own design file (a design plane writes its plane file).
// The document opens the file and reports the outcome; the design only writes.

class RDXFile;

class CDesignFileObject {
 public:
  virtual ~CDesignFileObject() = default;
  // Writes the design into a file open for writing; false when the file is not open or a write
  // failed.
  virtual bool WriteDesignFile(RDXFile& file) = 0;
};
