// An outside check of an index file against its table, sharing no code
// with the library: python3-dbfread reads the table, a walk of the .NDX
// tree written here in Python reads the index, and every record of the
// table (marked for deletion or not) must be in the index once with its key,
// in key order. Keys of one field (character or numeric), as the books
// have. Header-only.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace testndx {

inline constexpr const char* kPython = "/usr/bin/python3";

// True when python3 with dbfread is there to run the check.
inline bool outside_check_available() {
  return std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

inline constexpr const char* kCheckScript = R"PY(
import struct, sys, dbfread
table_path, index_path = sys.argv[1], sys.argv[2]

def verdict():
    data = open(index_path, 'rb').read()
    if len(data) < 512:
        return 'problem: shorter than its header block'
    if data[511] == 0x4D:
        return 'marked'
    root, blocks = struct.unpack_from('<II', data, 0)
    keylen, per_block, numeric, entry = struct.unpack_from('<HHHH', data, 12)
    unique = struct.unpack_from('<H', data, 22)[0]
    expr = data[24:280].split(b'\0')[0].decode('latin-1').strip().upper()
    if len(data) < blocks * 512:
        return 'problem: %d blocks counted, file of %d bytes' % (blocks, len(data))
    if not (1 <= keylen <= 100) or entry < keylen + 8 or not (1 <= per_block <= 50):
        return 'problem: header'
    leaves = []
    def walk(b, depth):
        if depth > 40 or b <= 0 or b >= blocks:
            raise ValueError('block %d out of the tree' % b)
        blk = data[b * 512:(b + 1) * 512]
        n = struct.unpack_from('<I', blk, 0)[0]
        if n > per_block:
            raise ValueError('block %d holds %d keys' % (b, n))
        if n == 0 or struct.unpack_from('<I', blk, 4)[0] == 0:
            for i in range(n):
                off = 4 + i * entry
                rec = struct.unpack_from('<I', blk, off + 4)[0]
                key = blk[off + 8:off + 8 + keylen]
                leaves.append((rec, struct.unpack('<d', key[:8])[0] if numeric else key))
        else:
            for i in range(n + 1):
                walk(struct.unpack_from('<I', blk, 4 + i * entry)[0], depth + 1)
    try:
        walk(root, 0)
    except ValueError as e:
        return 'problem: ' + str(e)
    keys = [k for _, k in leaves]
    if any(keys[i] > keys[i + 1] for i in range(len(keys) - 1)):
        return 'problem: keys out of order'
    dbf = dbfread.DBF(table_path, load=True, char_decode_errors='replace', raw=True)
    # dbfread lists live and deleted records apart; the deletion flags of the
    # file give each its record number.
    raw = open(table_path, 'rb').read()
    flags = [raw[dbf.header.headerlen + i * dbf.header.recordlen:
                 dbf.header.headerlen + i * dbf.header.recordlen + 1]
             for i in range(dbf.header.numrecords)]
    live, dead = iter(dbf.records), iter(dbf.deleted)
    want = {}
    for n, flag in enumerate(flags, 1):
        r = next(dead) if flag == b'*' else next(live)
        if expr not in r:
            return 'unsupported key ' + expr
        v = r[expr]
        if numeric:
            t = v.strip()
            v = float(t) if t and t.strip(b'*') else 0.0
        else:
            v = v[:keylen].ljust(keylen, b' ')
        want[n] = v
    got = {}
    for rec, key in leaves:
        if rec in got:
            return 'problem: record %d indexed twice' % rec
        if rec not in want:
            return 'problem: record %d not in the table' % rec
        if key != want[rec]:
            return 'problem: key of record %d is %r, the record holds %r' % (rec, key, want[rec])
        got[rec] = key
    missing = [n for n in want if n not in got]
    if missing and not unique:
        return 'problem: %d records missing, the first %d' % (len(missing), missing[0])
    return 'sound'

print(verdict())
)PY";

// "sound", "marked" (its change mark set: nothing may use it before a
// rebuild), or "problem: ..." for the index file against the table, both in
// `dir`.
inline std::string outside_verdict(const std::filesystem::path& dir, const std::string& table,
                                   const std::string& index) {
  const std::filesystem::path script = dir / "ndx_outside_check.py";
  std::ofstream(script) << kCheckScript;
  const std::string cmd = std::string(kPython) + " '" + script.string() + "' '" +
                          (dir / table).string() + "' '" + (dir / index).string() + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  std::filesystem::remove(script);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace testndx
