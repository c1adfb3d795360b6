/*
 * Pins the index rules of the array classes and the causes carried by the framework's exceptions.
 * The array tests grow, shrink and copy one array step by step, each step working on the result of
 * the one before, and Join turns the content into text for comparison. The exception tests throw
 * through the AfxThrow functions and inspect what arrives.
 */
#include "platform/core/Collections.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/core/Exceptions.h"

namespace {

// Each element is followed by a semicolon, so empty elements show up: "a;;f;" has one in the
// middle.
std::string Join(const CStringArray& a) {
  std::string out;
  for (const CString& s : a) out += s.ToUtf8() + ";";
  return out;
}

TEST(CArray, AddInsertRemoveAndGrow) {
  CStringArray a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add(u"b"), 0);
  EXPECT_EQ(a.Add(u"d"), 1);
  a.InsertAt(0, u"a");
  // The third argument is a count: two copies go in at index 2.
  a.InsertAt(2, u"c", 2);
  EXPECT_EQ(Join(a), "a;b;c;c;d;");
  a.RemoveAt(2);
  EXPECT_EQ(Join(a), "a;b;c;d;");
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a.GetUpperBound(), 3);
  a.SetAt(1, u"B");
  a[2] = u"C";
  a.ElementAt(3) += u"!";
  EXPECT_EQ(Join(a), "a;B;C;d!;");
  // Index 5 lies beyond the four elements, so index 4 is filled with an empty string on the way.
  a.SetAtGrow(5, u"f");
  EXPECT_EQ(Join(a), "a;B;C;d!;;f;");
  a.RemoveAt(1, 4);
  EXPECT_EQ(Join(a), "a;f;");
  a.InsertAt(4, u"x");  // beyond the end: grows first
  EXPECT_EQ(Join(a), "a;f;;;x;");
  a.SetSize(1);
  EXPECT_EQ(Join(a), "a;");
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
}

TEST(CArray, AppendAndCopyIncludingItself) {
  CStringArray a, b;
  a.Add(u"1");
  a.Add(u"2");
  // Returns the index of the first element added, which is the old size. That size has to be fixed
  // before copying, or appending an array to itself would chase its own end.
  EXPECT_EQ(a.Append(a), 2);
  EXPECT_EQ(Join(a), "1;2;1;2;");
  b.Copy(a);
  b.Copy(b);
  EXPECT_EQ(Join(b), "1;2;1;2;");
  // The argument refers to storage that the insertion may move or shift, so its value "2" must be
  // taken first.
  a.InsertAt(0, a[3]);  // an element of the array itself
  EXPECT_EQ(Join(a), "2;1;2;1;2;");
}

TEST(CArray, IndexOutsideThrows) {
  CArray<int> a;
  a.Add(1);
  EXPECT_THROW(a.GetAt(1), CInvalidArgException);
  EXPECT_THROW(a[-1], CInvalidArgException);
  EXPECT_THROW(a.SetAt(2, 0), CInvalidArgException);
  // The start is valid but two elements from there run past the end. The size check below shows
  // that the refused calls changed nothing.
  EXPECT_THROW(a.RemoveAt(0, 2), CInvalidArgException);
  EXPECT_THROW(a.InsertAt(-1, 0), CInvalidArgException);
  EXPECT_THROW(a.SetSize(-1), CInvalidArgException);
  EXPECT_EQ(a.GetSize(), 1);

  CPtrArray p;
  int x = 0;
  p.Add(&x);
  EXPECT_EQ(p[0], &x);
}

TEST(Exceptions, CarryTheirCauses) {
  try {
    AfxThrowFileException(CFileException::OsErrorToException(ENOENT), ENOENT, CString(u"/a/b.txt"));
    // Reached only if the throwing function returns.
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, ENOENT);
    EXPECT_EQ(e.m_strFileName, u"/a/b.txt");
  }
  try {
    AfxThrowArchiveException(CArchiveException::writeOnly);
    FAIL();
  } catch (const CException& e) {  // every framework exception is a CException
    // Checked through a pointer first, because the reference cast below would throw on a wrong
    // type.
    ASSERT_NE(dynamic_cast<const CArchiveException*>(&e), nullptr);
    EXPECT_EQ(dynamic_cast<const CArchiveException&>(e).m_cause, CArchiveException::writeOnly);
  }
  EXPECT_THROW(AfxThrowUserException(), CUserException);
  EXPECT_THROW(AfxThrowMemoryException(), std::exception);
  EXPECT_THROW(AfxThrowInvalidArgException(), CInvalidArgException);

  // Maps errno values to causes; a value without a cause of its own, here EXDEV, becomes the
  // generic one.
  const struct {
    int error;
    int cause;
  } causes[] = {
      {0, CFileException::none},
      {EACCES, CFileException::accessDenied},
      {ENOSPC, CFileException::diskFull},
      {ENOTDIR, CFileException::badPath},
      {EMFILE, CFileException::tooManyOpenFiles},
      {EIO, CFileException::hardIO},
      {EXDEV, CFileException::genericException},
  };
  for (const auto& c : causes) EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause) << c.error;
}

}  // namespace
