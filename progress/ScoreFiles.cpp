// Score records, their files and the loaded-score list.
#include "progress/ScoreFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "core/File.h"
#include "core/Log.h"
#include "platform/Folders.h"
#include "progress/SafeWrite.h"

namespace {

const int32_t kScoreFileVersion = 1;
const int32_t kMaxKeyBytes = 100;
const wchar_t* const kLocalPlayer = L"LocalPlayer";

bool IsFinitePair(const ScorePair& p) { return std::isfinite(p.massFired) && std::isfinite(p.time); }

void PutInt(std::vector<unsigned char>& out, int32_t value)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), b, b + 4);
}

CString ScoreFileName(const wchar_t* player)
{
    CString name;
    name.Format(L"%s%s.sco", L"Stats\\", player);
    return name;
}

// Copies the player's file as it is on disk into "Stats\Backup\" under a
// dated, numbered name. True when there was nothing to copy or it was copied.
bool BackUpScoreFile(const CPlayerScores& player)
{
    const CString name = ScoreFileName(player.name);
    CString backupName;
    const BackupResult result = CopyToDatedBackup(name, nullptr, player.name, L".sco", backupName);
    if (result == BackupResult::Copied)
        CLog::Printf(L"Backed up score file %s to %s", name, backupName);
    else if (result == BackupResult::Failed)
        CLog::Warning(L"Couldn't back up score file %s", name);
    return result != BackupResult::Failed;
}

}  // namespace

// --- CLevelScores ---------------------------------------------------------------

CLevelScores::CLevelScores(const wchar_t* levelKey) : key(levelKey ? levelKey : L"") {}

CLevelScores::~CLevelScores() { Clear(); }

void CLevelScores::Clear()
{
    pairs.clear();
    maxMassFired = maxTime = 0.0f;
    ClearClusters();
}

void CLevelScores::AddScore(const ScorePair& pair)
{
    // A non-finite pair would break the order of the pairs and every
    // normalised point after it.
    if (!IsFinitePair(pair))
    {
        CLog::Warning(L"Score for %s is not a number; not recorded", key);
        return;
    }
    pairs.push_back(pair);
}

void CLevelScores::Update()
{
    if (pairs.empty())
        return;
    // Stable, so equal masses keep their order of arrival in the file.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const ScorePair& a, const ScorePair& b) { return a.massFired < b.massFired; });
    maxMassFired = pairs.back().massFired;
    maxTime = pairs[0].time;
    for (const ScorePair& p : pairs)
        maxTime = std::max(maxTime, p.time);
    ComputeClusters();
}

CLevelScores::ReadResult CLevelScores::Read(ByteReader& in, const wchar_t* fileName)
{
    Clear();
    int32_t keyBytes = 0;
    if (!in.TakeInt(keyBytes))
        return READ_FAILED;
    if (keyBytes < 0 || size_t(keyBytes) > in.Remaining())
    {
        CLog::Warning(L"Score file %s: key length %d does not fit the file", fileName, keyBytes);
        return READ_FAILED;
    }
    // A key of a length we refuse still has a known end: the record can be
    // stepped over.
    const bool keyValid = keyBytes >= 1 && keyBytes <= kMaxKeyBytes && keyBytes % 2 == 0;
    if (keyValid)
    {
        // The key ends at its first NUL character, if any.
        wchar_t text[kMaxKeyBytes / 2];
        int length = 0;
        for (int32_t i = 0; i < keyBytes; i += 2)
        {
            text[i / 2] = wchar_t(in.data[in.pos + i] | (in.data[in.pos + i + 1] << 8));
            if (text[i / 2] == 0)
                break;
            length = i / 2 + 1;
        }
        key.Assign(length, text);
    }
    else
        CLog::Warning(L"Score file %s: invalid key length %d", fileName, keyBytes);
    in.pos += size_t(keyBytes);

    int32_t count = 0;
    if (!in.TakeInt(count))
        return READ_FAILED;
    if (count < 0 || size_t(count) > in.Remaining() / sizeof(ScorePair))
    {
        CLog::Warning(L"Score file %s: pair count %d does not fit the file", fileName, count);
        return READ_FAILED;
    }
    if (!keyValid)
    {
        in.pos += size_t(count) * sizeof(ScorePair);
        return READ_SKIPPED;
    }
    pairs.reserve(size_t(count));
    int dropped = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        ScorePair p;
        in.Take(&p, sizeof p);
        if (IsFinitePair(p))
            pairs.push_back(p);
        else
            ++dropped;
    }
    Update();
    if (dropped)
    {
        CLog::Warning(L"Score file %s: %d pairs of %s are not numbers; dropped", fileName, dropped, key);
        return READ_REPAIRED;
    }
    return READ_OK;
}

void CLevelScores::Write(std::vector<unsigned char>& out) const
{
    const int length = key.GetLength();
    PutInt(out, int32_t(length * 2));
    for (int i = 0; i < length; ++i)
    {
        const unsigned unit = unsigned(key.c_str()[i]) & 0xFFFFu;
        out.push_back((unsigned char)(unit & 0xFF));
        out.push_back((unsigned char)(unit >> 8));
    }
    PutInt(out, int32_t(pairs.size()));
    for (const ScorePair& p : pairs)
    {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(&p);
        out.insert(out.end(), b, b + sizeof p);
    }
}

// --- CPlayerScores --------------------------------------------------------------

CPlayerScores::CPlayerScores(const wchar_t* playerName) : name(playerName ? playerName : L"") {}

CPlayerScores::~CPlayerScores() { Clear(); }

void CPlayerScores::Clear()
{
    for (CLevelScores* level : levels)
        delete level;
    levels.clear();
}

bool CPlayerScores::Read(ByteReader& in, const wchar_t* fileName)
{
    Clear();
    loadFailed = true;
    int32_t version = 0;
    if (!in.TakeInt(version))
    {
        CLog::Warning(L"Can't read score file %s version number", fileName);
        return false;
    }
    if (version != kScoreFileVersion)
    {
        CLog::Warning(L"Invalid score file %s version number %d", fileName, version);
        return false;
    }
    int32_t records = 0;
    if (!in.TakeInt(records))
    {
        CLog::Warning(L"Can't read score file %s record count", fileName);
        return false;
    }
    if (records < 0)
    {
        CLog::Warning(L"Invalid score file %s record count %d", fileName, records);
        return false;
    }

    // The count is not trusted for anything but the loop: each record is
    // checked against the bytes left as it is read.
    bool intact = true;
    for (int32_t i = 0; i < records; ++i)
    {
        CLevelScores* level = new CLevelScores(L"");
        CLevelScores::ReadResult result = level->Read(in, fileName);
        if (result == CLevelScores::READ_OK || result == CLevelScores::READ_REPAIRED)
        {
            levels.push_back(level);
            intact = intact && result == CLevelScores::READ_OK;
            continue;
        }
        delete level;
        intact = false;
        if (result == CLevelScores::READ_SKIPPED)
        {
            CLog::Warning(L"Score file %s: record %d skipped", fileName, i);
            continue;
        }
        CLog::Warning(L"Score file %s is damaged at record %d of %d; the %d records before it are kept",
                      fileName, i, records, int(levels.size()));
        break;
    }
    loadFailed = !intact;
    return intact;
}

void CPlayerScores::Write(std::vector<unsigned char>& out) const
{
    out.clear();
    out.push_back(0);  // little-endian
    PutInt(out, kScoreFileVersion);
    PutInt(out, int32_t(levels.size()));
    for (const CLevelScores* level : levels)
        level->Write(out);
}

CLevelScores* CPlayerScores::FindOrAddLevel(const wchar_t* levelKey)
{
    for (CLevelScores* level : levels)
        if (level->key.Equals(levelKey))
            return level;
    levels.push_back(new CLevelScores(levelKey));
    return levels.back();
}

// --- the list and the files ------------------------------------------------------

ScoreList& GetLoadedScores()
{
    // The list owns its players; they go with it at process exit.
    struct OwnedList {
        ScoreList list;
        ~OwnedList() { ClearScoreList(list); }
    };
    static OwnedList scores;
    return scores.list;
}

void ClearScoreList(ScoreList& list)
{
    for (CPlayerScores* player : list)
        delete player;
    list.clear();
}

CPlayerScores* FindOrAddPlayer(ScoreList& list, const wchar_t* playerName)
{
    for (CPlayerScores* player : list)
        if (player->name.Equals(playerName))
            return player;
    list.push_back(new CPlayerScores(playerName));
    return list.back();
}

namespace {

// Reads a score file into the player, made (or found) only once the file
// could be read.
void ReadScoreFile(const CString& fileName, const std::function<CPlayerScores*()>& player)
{
    CFile file;
    if (!file.OpenRead(fileName) || file.GetSize() < 1)
        return;
    ByteReader in{file.GetData(), size_t(file.GetSize()), 1};  // the byte-order flag is ignored
    player()->Read(in, fileName);
}

}  // namespace

void LoadScoreFile(ScoreList& list, const wchar_t* playerName)
{
    if (!playerName || !playerName[0])
        return;
    ReadScoreFile(ScoreFileName(playerName), [&] { return FindOrAddPlayer(list, playerName); });
}

void LoadAllScoreFiles(ScoreList& list)
{
    const std::string folder = MakeOSPath(GetAppEnvironment().GetUserFolder(), L"Stats");
    // Each player's own file is "<name>.sco" with the suffix in any case, as
    // listed (the game writes ".sco", which is preferred when both are there);
    // "Guest.old.sco" names Guest but is not Guest's file, so a player whose
    // own file is not listed is read from "<name>.sco" as the file layer finds it.
    struct Player
    {
        std::string name;
        std::string ownFile;
    };
    std::vector<Player> players;
    std::map<std::string, size_t> byName;
    for (const Platform::FolderEntry& entry : Platform::ListFiles(folder))
    {
        const std::string& file = entry.name;
        if (entry.size == 0 || file.size() < 4)
            continue;
        std::string suffix = file.substr(file.size() - 4);
        for (char& c : suffix)
            c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (suffix != ".sco")
            continue;
        // The name builds a path: one that could leave "Stats\" is never used.
        if (file.find('\\') != std::string::npos || file.find('/') != std::string::npos)
        {
            CLog::Warning(L"Score file name %s skipped", CString::FromUTF8(file.c_str()));
            continue;
        }
        const std::string name = file.substr(0, file.find('.'));
        if (name.empty())
            continue;
        const auto found = byName.emplace(name, players.size());
        if (found.second)
            players.push_back(Player{name, std::string()});
        Player& player = players[found.first->second];
        const bool own = file.size() == name.size() + 4;
        if (own && (player.ownFile.empty() || file.compare(name.size(), 4, ".sco") == 0))
            player.ownFile = file;
    }

    std::map<std::wstring, CPlayerScores*> loaded;
    for (CPlayerScores* player : list)
        loaded.emplace(player->name.c_str(), player);
    for (const Player& p : players)
    {
        const CString name = CString::FromUTF8(p.name.c_str());
        const CString fileName =
            p.ownFile.empty() ? ScoreFileName(name) : CString(L"Stats\\") + CString::FromUTF8(p.ownFile.c_str());
        ReadScoreFile(fileName, [&] {
            CPlayerScores*& player = loaded[name.c_str()];
            if (!player)
            {
                list.push_back(new CPlayerScores(name));
                player = list.back();
            }
            return player;
        });
    }
}

bool RecordScore(ScoreList& list, const wchar_t* levelId, const ScorePair& pair)
{
    CPlayerScores* player = FindOrAddPlayer(list, kLocalPlayer);
    CLevelScores* level = player->FindOrAddLevel(levelId);
    level->AddScore(pair);
    level->Update();

    const CString name = ScoreFileName(kLocalPlayer);
    // A file that did not load in full would lose what was refused: it is
    // kept aside before it is first replaced, or not replaced at all.
    if (player->loadFailed && !player->backedUp)
    {
        if (!BackUpScoreFile(*player))
        {
            CLog::Warning(L"Score file %s not rewritten: it could not be backed up", name);
            return false;
        }
        player->backedUp = true;
    }

    std::vector<unsigned char> bytes;
    player->Write(bytes);
    if (ReplaceUserFile(name, name + L".tmp", bytes) != ReplaceResult::Replaced)
    {
        CLog::Warning(L"Couldn't write score file %s", name);
        return false;
    }
    player->loadFailed = false;
    return true;
}

void RecordScore(const wchar_t* levelId, const ScorePair& pair)
{
    RecordScore(GetLoadedScores(), levelId, pair);
}
