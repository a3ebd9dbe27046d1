// Score records and score files. Every won attempt can leave its score pair
// (mass fired, time); pairs are kept per player and per level id, sorted by
// mass fired and clustered (ScoreClusters.cpp), and each player's pairs live
// in "Stats\<player>.sco" in the per-user folder. The local player is always
// "LocalPlayer"; its file is rewritten whenever one of its scores is added.
//
// Score files may come from other players, so reading trusts nothing: every
// count and length is checked against the bytes left before anything is
// allocated, non-finite pairs are dropped, and a damaged record is skipped
// with a warning while the records around it are kept. Drawing lives in
// ui/ScoreGraph; this module has no GL.
//
// File layout (little-endian): byte-order flag (written 0, ignored), version
// i32 (1), record count i32, then per record: key length in bytes i32 (1..100,
// even), the level id as UTF-16LE without terminator, pair count i32 and the
// pairs as two f32 each (mass fired, time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CString.h"
#include "core/Maths.h"
#include "progress/ByteReader.h"
#include "world/ScorePair.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "score pairs are copied as little-endian bytes"
#endif

// One player's scores for one level.
class CLevelScores
{
public:
    explicit CLevelScores(const wchar_t* key);
    ~CLevelScores();

    // No pairs, maxima and K 0, best cluster -1, no clustering.
    void Clear();
    // Appends one pair (a non-finite pair is refused); call Update after.
    void AddScore(const ScorePair& pair);
    // Sorts the pairs by mass fired (stable), sets the maxima and clusters.
    void Update();
    // The clustering of the current pairs (ScoreClusters.cpp).
    void ComputeClusters();
    // No clustering held: K 0, best cluster -1, no centroids, radii or
    // assignment (ScoreClusters.cpp).
    void ClearClusters();

    // How reading a record ended.
    enum ReadResult {
        READ_OK,       // the record is complete
        READ_REPAIRED, // kept, without pairs that were not numbers
        READ_SKIPPED,  // damaged, but its end is known: the next record follows
        READ_FAILED    // damaged or truncated where nothing after it can be trusted
    };
    ReadResult Read(ByteReader& in, const wchar_t* fileName);
    void Write(std::vector<unsigned char>& out) const;

    CString key;
    std::vector<ScorePair> pairs;  // sorted by mass fired after Update
    float maxMassFired = 0.0f;
    float maxTime = 0.0f;
    int32_t clusterCount = 0;      // K; 0 when no clustering is held
    int32_t bestCluster = -1;
    std::vector<Vec3f> centroids;  // normalised (mass / max, time / max, 0)
    std::vector<float> radii;
    std::vector<int32_t> assignment;  // cluster of each pair, in pair order

private:
    CLevelScores(const CLevelScores&) = delete;
    CLevelScores& operator=(const CLevelScores&) = delete;
};

// One player: a name and its level records in file order.
class CPlayerScores
{
public:
    explicit CPlayerScores(const wchar_t* name);
    ~CPlayerScores();

    void Clear();
    // Reads a whole file (after its byte-order flag); false when anything in
    // it was refused. Records read in full are kept either way.
    bool Read(ByteReader& in, const wchar_t* fileName);
    // The file's bytes, byte-order flag first.
    void Write(std::vector<unsigned char>& out) const;
    // The record with exactly this key, else a new empty one appended.
    CLevelScores* FindOrAddLevel(const wchar_t* key);

    CString name;
    std::vector<CLevelScores*> levels;  // owned
    bool loadFailed = false;  // the file on disk held something that was refused
    bool backedUp = false;    // that file has been copied into "Stats\Backup\"

private:
    CPlayerScores(const CPlayerScores&) = delete;
    CPlayerScores& operator=(const CPlayerScores&) = delete;
};

typedef std::vector<CPlayerScores*> ScoreList;

// The loaded score files: filled at game initialisation, extended by
// RecordScore, read by the score graph. The players are owned by the list.
ScoreList& GetLoadedScores();
// Deletes every player of a list.
void ClearScoreList(ScoreList& list);

// The first player with exactly this name, else a new one appended.
CPlayerScores* FindOrAddPlayer(ScoreList& list, const wchar_t* name);

// Reads "Stats\" + name + ".sco" (per-user folder first, then installation
// folder) into the player of that name.
void LoadScoreFile(ScoreList& list, const wchar_t* name);
// Every non-empty "*.sco" (any case of the suffix) in the per-user "Stats\"
// folder, sorted by name; the player name is the file name up to its first
// '.', and each player's own file "<name>.sco" is read once.
void LoadAllScoreFiles(ScoreList& list);

// Adds a score for "LocalPlayer" and rewrites "Stats\LocalPlayer.sco".
// False when the file could not be written (the score stays in memory).
bool RecordScore(ScoreList& list, const wchar_t* levelId, const ScorePair& pair);
// The same on the loaded score files (the world's win path).
void RecordScore(const wchar_t* levelId, const ScorePair& pair);
