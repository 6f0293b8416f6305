// FaultVfs.h — a SQLite VFS around the system's own, for tests and benchmarks of the save store:
// it counts writes and syncs per kind of file (database, write-ahead log, journal), can make
// the disk "full" after a number of written bytes, and can call a hook before each write to
// the database file (in WAL mode only checkpoints write there). While one is alive it is the
// default VFS of the process, so every connection the store opens goes through it.
// Needs SQLite only (no test framework), so the kill child and the benchmarks use it too.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

namespace mv::test {

class FaultVfs {
 public:
  enum Kind { Database, Wal, Journal, Other, kKinds };

  struct Counts {
    int64_t writes = 0;
    int64_t bytes = 0;
    int64_t syncs = 0;
  };

  FaultVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "morvalon-fault";
    vfs_.pAppData = this;
    vfs_.pNext = nullptr;
    vfs_.xOpen = &FaultVfs::open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultVfs() { sqlite3_vfs_unregister(&vfs_); }
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  /// What went to files of `kind` since the last reset().
  Counts counts(Kind kind) const {
    const PerKind& k = kinds_[kind];
    return {k.writes.load(), k.bytes.load(), k.syncs.load()};
  }
  /// Writes and syncs to any file.
  int64_t allWrites() const { return counts(Database).writes + counts(Wal).writes + counts(Journal).writes; }
  int64_t allSyncs() const { return counts(Database).syncs + counts(Wal).syncs + counts(Journal).syncs; }
  void reset() {
    for (PerKind& k : kinds_) k.writes = k.bytes = k.syncs = 0;
    refused_ = 0;
  }

  /// From now on the disk takes `bytes` more bytes, then every write fails with SQLITE_FULL.
  void fillDiskAfter(int64_t bytes) { room_ = bytes; }
  /// The disk has room again.
  void freeDisk() { room_ = std::numeric_limits<int64_t>::max(); }
  /// How many writes were refused for want of room since the last reset().
  int64_t refusedWrites() const { return refused_.load(); }

  /// Called before every write to a database file (on whichever thread writes).
  std::function<void()> beforeDatabaseWrite;
  /// Asked before every read: a SQLite error code fails the read with it (a disk's EIO is
  /// SQLITE_IOERR_READ), 0 lets it through. Set it while no connection reads.
  std::function<int(Kind kind, sqlite3_int64 offset)> readFault;
  /// While set, the shared memory beside a write-ahead log cannot be made or grown (a full
  /// disk: SQLite's -shm file takes no more bytes).
  std::atomic<bool> shmFails{false};

 private:
  struct PerKind {
    std::atomic<int64_t> writes{0}, bytes{0}, syncs{0};
  };
  struct File {
    sqlite3_file base;  // first, so SQLite's pointer is ours
    FaultVfs* vfs;
    Kind kind;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* me = static_cast<FaultVfs*>(vfs->pAppData);
    File* f = self(file);
    std::memset(f, 0, sizeof(File));
    f->vfs = me;
    f->kind = (flags & SQLITE_OPEN_MAIN_DB)        ? Database
              : (flags & SQLITE_OPEN_WAL)          ? Wal
              : (flags & SQLITE_OPEN_MAIN_JOURNAL) ? Journal
                                                   : Other;
    const int rc = me->real_->xOpen(me->real_, name, f->real(), flags, outFlags);
    if (f->real()->pMethods != nullptr) f->base.pMethods = &kMethods;
    return rc;
  }

  static const sqlite3_io_methods* realOf(sqlite3_file* p) { return self(p)->real()->pMethods; }

  static int close(sqlite3_file* p) {
    const int rc = self(p)->real()->pMethods->xClose(self(p)->real());
    p->pMethods = nullptr;
    return rc;
  }

  static int write(sqlite3_file* p, const void* data, int n, sqlite3_int64 offset) {
    File* f = self(p);
    FaultVfs* me = f->vfs;
    if (f->kind == Database && me->beforeDatabaseWrite) me->beforeDatabaseWrite();
    if (f->kind != Other) {
      if (me->room_.fetch_sub(n) < n) {
        me->room_.fetch_add(n);
        me->refused_.fetch_add(1);
        return SQLITE_FULL;
      }
      me->kinds_[f->kind].writes.fetch_add(1);
      me->kinds_[f->kind].bytes.fetch_add(n);
    }
    return f->real()->pMethods->xWrite(f->real(), data, n, offset);
  }

  static int sync(sqlite3_file* p, int flags) {
    File* f = self(p);
    if (f->kind != Other) f->vfs->kinds_[f->kind].syncs.fetch_add(1);
    return f->real()->pMethods->xSync(f->real(), flags);
  }

  // Every call goes on to the real file; version 2 and 3 calls only when it has them.
  static constexpr sqlite3_io_methods kMethods = {
      3,
      &FaultVfs::close,
      [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
        FaultVfs* me = self(p)->vfs;
        if (me->readFault)
          if (const int rc = me->readFault(self(p)->kind, o); rc != 0) return rc;
        return realOf(p)->xRead(self(p)->real(), b, n, o);
      },
      &FaultVfs::write,
      [](sqlite3_file* p, sqlite3_int64 n) { return realOf(p)->xTruncate(self(p)->real(), n); },
      &FaultVfs::sync,
      [](sqlite3_file* p, sqlite3_int64* n) { return realOf(p)->xFileSize(self(p)->real(), n); },
      [](sqlite3_file* p, int l) { return realOf(p)->xLock(self(p)->real(), l); },
      [](sqlite3_file* p, int l) { return realOf(p)->xUnlock(self(p)->real(), l); },
      [](sqlite3_file* p, int* r) { return realOf(p)->xCheckReservedLock(self(p)->real(), r); },
      [](sqlite3_file* p, int op, void* a) { return realOf(p)->xFileControl(self(p)->real(), op, a); },
      [](sqlite3_file* p) { return realOf(p)->xSectorSize(self(p)->real()); },
      [](sqlite3_file* p) { return realOf(p)->xDeviceCharacteristics(self(p)->real()); },
      [](sqlite3_file* p, int pg, int sz, int ext, void volatile** out) {
        if (self(p)->vfs->shmFails.load()) return SQLITE_IOERR_SHMSIZE;
        return realOf(p)->iVersion >= 2 ? realOf(p)->xShmMap(self(p)->real(), pg, sz, ext, out) : SQLITE_IOERR;
      },
      [](sqlite3_file* p, int off, int n, int fl) {
        return realOf(p)->iVersion >= 2 ? realOf(p)->xShmLock(self(p)->real(), off, n, fl) : SQLITE_IOERR;
      },
      [](sqlite3_file* p) {
        if (realOf(p)->iVersion >= 2) realOf(p)->xShmBarrier(self(p)->real());
      },
      [](sqlite3_file* p, int del) {
        return realOf(p)->iVersion >= 2 ? realOf(p)->xShmUnmap(self(p)->real(), del) : SQLITE_OK;
      },
      [](sqlite3_file* p, sqlite3_int64 o, int n, void** out) {
        if (realOf(p)->iVersion >= 3) return realOf(p)->xFetch(self(p)->real(), o, n, out);
        *out = nullptr;
        return SQLITE_OK;
      },
      [](sqlite3_file* p, sqlite3_int64 o, void* q) {
        return realOf(p)->iVersion >= 3 ? realOf(p)->xUnfetch(self(p)->real(), o, q) : SQLITE_OK;
      },
  };

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  PerKind kinds_[kKinds];
  std::atomic<int64_t> room_{std::numeric_limits<int64_t>::max()};
  std::atomic<int64_t> refused_{0};
};

}  // namespace mv::test
