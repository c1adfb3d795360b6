#pragma once
// How the record store reaches the lines that use point records as vertices or anchors. The
// line records install their implementation (SetLineLinks); without one, no line refers to a
// point and nothing follows.

struct CLocation;
class CPointRecord;
class CRecord;

class CLineLinks {
 public:
  virtual ~CLineLinks() = default;
  // Takes `point` out of every point-linked line and forgets it as an anchor; changed lines
  // are not committed.
  virtual void DetachPointFromLines(CPointRecord& point) = 0;
  // Makes the lines that use `point` follow its move from `oldPosition`.
  virtual void LinesFollowPoint(CPointRecord& point, const CLocation& oldPosition) = 0;
  // True for a line record (kind 2) that is point-linked and has no segments left.
  virtual bool IsEmptyPointLinkedLine(CRecord& line) = 0;
};

// Installs `links` (null removes it) and returns the one installed before.
CLineLinks* SetLineLinks(CLineLinks* links) noexcept;
CLineLinks* GetLineLinks() noexcept;
