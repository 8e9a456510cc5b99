#pragma once
// What a format's opener borrows from its caller: the wait shown while a file is read (the document's wait
// cursor). Every format reader sits above the layer base, so each can take it; their messages are the
// program's warning boxes, the same the readers show.
class FormatOpenHost {
 public:
  virtual void BeginWait() = 0;
  virtual void EndWait() = 0;

 protected:
  ~FormatOpenHost() = default;
};
