#include "cli/phrase_checker.h"

#include "core/codepage.h"
#include "jsonio/utf8_text.h"
#include "platform/console.h"
#include "platform/parallel.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <ostream>
#include <span>
#include <stdexcept>

namespace veltron::cli {
namespace {

constexpr std::size_t kDrainAt = std::size_t{64} * 1024;

// Phrases known to be coming from which the look-up tables are built before the first one is
// checked: each phrase would otherwise scan the dictionary for its words, and a build costs
// about as much as a few scans.
constexpr std::size_t kPrepareFromPhrases = 8;

// A line longer than this is checked on its own as it comes, its answer handed out piece by piece:
// a queued line's answer is held whole until its turn.
constexpr std::size_t kQueuedLineBytes = std::size_t{4} * 1024;
// Lines held at most before their answers go out.
constexpr std::size_t kMaxQueuedLines = 4096;
// What a queue is meant to hold: its phrases and their answers, in bytes, as the answers written so
// far let it be foreseen. An answer that would take a queue beyond twice that, or is large on its
// own, is not held: its line is analysed again in its turn and its answer written out as it comes.
// So memory does not grow with the number of lines waiting, whatever the size of their reports.
constexpr std::size_t kQueueBytes = std::size_t{2} << 20U;
constexpr std::size_t kMaxHeldAnswer = kQueueBytes / 8;
// A line's room for its answer is given back after a larger answer, so that rooms kept from
// earlier queues do not add up.
constexpr std::size_t kKeptAnswerRoom = std::size_t{8} * 1024;
// The size foreseen for an answer before any is written: large, so that the first queue is short
// until the answers tell better (a line not held costs its analysis twice).
constexpr std::size_t kFirstAnswerGuess = kMaxHeldAnswer / 4;

// An answer's growth after which the bytes that the queue holds are looked at again.
constexpr std::size_t kHeldCheckBytes = 1024;

// Thrown from an analysis whose answer the queue cannot hold.
struct TAnswerNotHeld {};
// Lines a thread takes from the queue at a time; threads are worth waking for a few times as many.
constexpr std::size_t kLinesPerTake = 16;
constexpr std::size_t kLinesPerThread = 64;
// Analyses wait on memory most of the time, so threads gain beyond the 4 of a pass over the
// dictionary: a million objects' queues were still answered sooner on 15 threads than on 8, while
// this one writes out the queue before.
constexpr std::size_t kMaxCheckThreads = 16;

std::string LineLabel(std::size_t number) {
    return "line " + std::to_string(number);
}

// Why a phrase that the code page cannot hold is not analysed, naming it by its label.
std::string CodePageRefusal(const std::string& label, std::string_view utf8Phrase) {
    return label + " (\"" + CutForMessage(utf8Phrase) + "\"): " + CodePageProblem(utf8Phrase);
}

// After the report, the near forms offered for a word not found: «Возможно, имелось в виду:
// "ключ", "клюв"».
void AppendSuggestionLine(std::string& out, const std::vector<TSuggestion>& suggestions) {
    static const std::string kLead = Cp1251("Возможно, имелось в виду: ");
    std::string line = kLead;
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        line += i > 0 ? ", \"" : "\"";
        line += suggestions[i].Text;
        line += '"';
    }
    AppendVisibleText(out, line);
    out += '\n';
}

// The words after the verb, which the analysis may look up in the dictionary: while its look-ups
// still scan it, one scan finds them all ahead (the first few words of a long phrase).
void LookAhead(const TItemList& items, std::string_view formatted, std::span<const std::size_t> cases) {
    constexpr std::size_t kWordsAhead = 8;
    std::array<std::string_view, kWordsAhead> words;
    std::size_t count = 0;
    std::size_t space = formatted.find(' ');
    while (space != std::string_view::npos && count < words.size()) {
        formatted.remove_prefix(space + 1);
        space = formatted.find(' ');
        words.at(count++) = formatted.substr(0, space);
    }
    items.LookAhead(std::span(words).first(count), cases);
}

} // namespace

TPhraseChecker::TPhraseChecker(const std::vector<TNamedCommand>& commands, const TItemList& items, bool json,
                               const TStreams& streams, TInputReading reading,
                               std::optional<std::vector<std::size_t>> scope)
    : commands_(commands), verbs_(commands), casesLookedUp_(CaseIndexesLookedUp(commands)), items_(items), json_(json),
      streams_(streams), reading_(reading), scopeObjects_(std::move(scope)),
      scope_(scopeObjects_ ? TScope(*scopeObjects_) : TScope()), rooms_(1) {}

// A queue may still be analysed on the pool's threads when the output has failed.
TPhraseChecker::~TPhraseChecker() {
    if (workers_) {
        workers_->Wait();
    }
}

bool TPhraseChecker::Check(std::string_view utf8Phrase, const std::string& label) {
    TAnalysisRoom& room = rooms_.front();
    room.PhraseBytes.clear(); // keeps its room from phrase to phrase
    // A phrase given as an argument may end in the line end of a line pasted; lines read lose theirs.
    utf8Phrase = WithoutLineEnd(utf8Phrase);
    if (!AppendUtf8AsCp1251(utf8Phrase, room.PhraseBytes)) {
        Refuse(CodePageRefusal(label, utf8Phrase));
        return true;
    }
    if (!json_ && reportsPrinted_++ > 0) {
        buffer_ += '\n';
    }
    std::size_t carriedAt = 0; // the parameters carried are written already
    const std::size_t answerStart = bytesOut_ + buffer_.size();
    const TSetAnalysisResult& result = Answer(room, buffer_, parameters_, carriedAt, [this] { DrainIfLarge(); });
    if (result.Command) {
        parameters_ = result.Parameters;
    }
    answerBytesSeen_ += bytesOut_ + buffer_.size() - answerStart;
    ++answersSeen_;
    CountOutcome(result.Outcome);
    return DrainIfLarge();
}

bool TPhraseChecker::Queue(std::size_t lineNumber, TInputLines::TResult read, const std::string& line) {
    if (read == TInputLines::TResult::Line && line.size() > kQueuedLineBytes) {
        return AnswerAll() && Check(line, LineLabel(lineNumber));
    }
    TQueue& queue = queues_.at(taking_);
    if (queue.Count == queue.Lines.size()) {
        queue.Lines.emplace_back();
    }
    TQueuedLine& queued = queue.Lines[queue.Count++];
    queued.Number = lineNumber;
    queued.Utf8 = line;
    queued.Refusal.clear();
    queued.Deferred = false;
    queue.PhraseBytes += line.size();
    if (read == TInputLines::TResult::TooLong) {
        queued.Refusal = LineLabel(lineNumber) + ": " + TooLongPhraseReason();
    }
    return QueueFull(queue) ? Rotate() : static_cast<bool>(streams_.Out);
}

bool TPhraseChecker::QueueFull(const TQueue& queue) const noexcept {
    const std::size_t answerGuess = answersSeen_ == 0 ? kFirstAnswerGuess : answerBytesSeen_ / answersSeen_ + 1;
    return queue.Count >= kMaxQueuedLines || queue.PhraseBytes + queue.Count * answerGuess >= kQueueBytes;
}

// The queue analysed on the pool's threads (if any) is finished and written out; the queue that
// took the lines since is analysed: on the pool's threads, while this one goes back to reading,
// when that pays; otherwise here, and written out after the other.
bool TPhraseChecker::Rotate() {
    TQueue& taken = queues_.at(taking_);
    TQueue& analysed = queues_.at(1 - taking_);
    if (analysing_) {
        FinishOnThreads(analysed);
    }
    if (WorthThreads(taken)) {
        StartOnThreads(taken, *shared_);
        const bool written = WriteOut(analysed);
        taking_ = 1 - taking_;
        return written;
    }
    return WriteOut(analysed) && AnswerInTurn(taken);
}

bool TPhraseChecker::RotateUnlessBusy() {
    const TQueue& analysed = queues_.at(1 - taking_);
    if (analysing_ && analysed.NextTaken.load(std::memory_order_relaxed) < analysed.Count) {
        return static_cast<bool>(streams_.Out);
    }
    return Rotate();
}

bool TPhraseChecker::AnswerAll() {
    bool written = Rotate();
    if (analysing_) {
        TQueue& analysed = queues_.at(1 - taking_);
        FinishOnThreads(analysed);
        written = WriteOut(analysed) && written;
    }
    return written;
}

void TPhraseChecker::PrepareFor(std::size_t phrasesComing) {
    if (phrasesComing < kPrepareFromPhrases || std::exchange(prepareTried_, true)) {
        return;
    }
    try {
        shared_ = ShareItems(items_, CaseIndexesLookedUp(commands_));
    } catch (const std::bad_alloc&) {
    }
}

void TPhraseChecker::Flush() {
    Drain();
    streams_.Out.flush();
}

bool TPhraseChecker::WaitForInput() {
    if (streams_.Standard && streams_.Out && !WaitForStandardInput()) {
        streams_.Out.setstate(std::ios::badbit);
        return false;
    }
    return true;
}

int TPhraseChecker::ExitStatus() const {
    if (anyRejected_) {
        return kExitFailure;
    }
    return anyNotRecognised_ ? kExitNotRecognised : kExitOk;
}

// Text: a header line, then the report lines as in the report pane, with control characters made
// visible. JSON: one record, whose parameters are the phrase's own when a command held its verb
// and otherwise `carried`, which begin at carriedAt. The parameters are kept as the window keeps
// its command's: an analysis that ends before a command holds the verb leaves those of the one
// before.
template <typename TGrown>
const TSetAnalysisResult& TPhraseChecker::Answer(TAnalysisRoom& room, std::string& out,
                                                 const std::vector<std::size_t>& carried, std::size_t& carriedAt,
                                                 const TGrown& grown) const {
    const std::string& phrase = room.PhraseBytes;
    carriedAt = std::string::npos;
    TResultJsonWriter writer(out);
    TReportSink report;
    if (json_) {
        writer.Begin(phrase);
        report = [&](const std::string& line) {
            writer.ReportLine(line);
            grown();
        };
    } else {
        out += "### \"";
        // A long phrase goes out piece by piece, so that the output stays small.
        for (std::size_t at = 0; at < phrase.size(); at += kDrainAt) {
            AppendVisibleText(out, std::string_view(phrase).substr(at, kDrainAt));
            grown();
        }
        out += "\"\n";
        report = [&](const std::string& line) {
            AppendVisibleText(out, line);
            out += '\n';
            grown();
        };
    }
    if (reading_ == TInputReading::AsTyped) {
        FormatForAnalysis(phrase, room.Formatted);
    } else {
        ReadPhrase(phrase, reading_, room.ReadBytes);
        FormatForAnalysis(room.ReadBytes, room.Formatted);
    }
    if (!shared_) {
        LookAhead(items_, room.Formatted.Text, casesLookedUp_);
    }
    AnalyseCommandSet(room.Formatted, commands_, verbs_, items_, report, room.Result, scope_);
    SuggestFor(room.Result, commands_, items_, suggester_, room.Suggestions, scope_);
    if (!json_ && !room.Suggestions.empty()) {
        AppendSuggestionLine(out, room.Suggestions);
    }
    if (json_) {
        writer.End(room.Result, room.Result.Command ? room.Result.Parameters : carried, commands_, items_,
                   room.Suggestions);
        out += '\n';
        if (!room.Result.Command) {
            carriedAt = writer.ParametersAt();
        }
    }
    return room.Result;
}

void TPhraseChecker::AnalyseQueued(TAnalysisRoom& room, TQueue& queue, TQueuedLine& line) const {
    line.Answer.clear();
    if (!line.Refusal.empty()) {
        return;
    }
    room.PhraseBytes.clear();
    if (!AppendUtf8AsCp1251(line.Utf8, room.PhraseBytes)) {
        line.Refusal = CodePageRefusal(LineLabel(line.Number), line.Utf8);
        return;
    }
    static const std::vector<std::size_t> kNoParameters;
    // The queue's total is read once an answer has grown by a few lines' bytes, not after every
    // line: a read after other threads added to it waits for their cache line.
    std::size_t checkedAt = 0;
    const auto grown = [&queue, &line, &checkedAt] {
        if (line.Answer.size() > kMaxHeldAnswer) {
            throw TAnswerNotHeld{};
        }
        if (line.Answer.size() >= checkedAt + kHeldCheckBytes) {
            checkedAt = line.Answer.size();
            if (queue.HeldBytes.load(std::memory_order_relaxed) + line.Answer.size() > 2 * kQueueBytes) {
                throw TAnswerNotHeld{};
            }
        }
    };
    try {
        const TSetAnalysisResult& result = Answer(room, line.Answer, kNoParameters, line.CarriedAt, grown);
        line.Outcome = result.Outcome;
        line.Parameters = result.Command ? result.Parameters : kNoParameters;
        queue.HeldBytes.fetch_add(line.Answer.size(), std::memory_order_relaxed);
    } catch (const TAnswerNotHeld&) {
        line.Deferred = true;
        std::string().swap(line.Answer);
    }
}

// Each thread takes a few lines at a time, in order, until none are left.
void TPhraseChecker::AnalyseTaken(TQueue& queue, std::size_t thread) noexcept {
    try {
        const std::size_t take = queue.LinesPerTake;
        for (std::size_t first = queue.NextTaken.fetch_add(take, std::memory_order_relaxed); first < queue.Count;
             first = queue.NextTaken.fetch_add(take, std::memory_order_relaxed)) {
            for (std::size_t i = first; i < std::min(first + take, queue.Count); ++i) {
                AnalyseQueued(rooms_[thread], queue, queue.Lines[i]);
            }
        }
    } catch (...) {
        queue.Failures[thread] = std::current_exception();
    }
}

// Look-ups that may still build tables (which they do for one thread at a time) analyse on this
// thread alone, and so do a few lines, unless their answers are long (as their analyses are).
bool TPhraseChecker::WorthThreads(const TQueue& queue) const noexcept {
    const bool longAnswers = answersSeen_ != 0 && answerBytesSeen_ / answersSeen_ >= kMaxHeldAnswer / kLinesPerTake;
    return shared_ && (queue.Count >= 2 * kLinesPerThread || (longAnswers && queue.Count > 1)) && UsableCores() > 1;
}

void TPhraseChecker::StartOnThreads(TQueue& queue, const TSharedItems& shared) {
    if (&shared.Items() != &items_) {
        throw std::logic_error("the lines are analysed on another dictionary than the one shared");
    }
    if (!workers_) {
        workers_ = std::make_unique<TWorkerPool>(std::min(UsableCores(), kMaxCheckThreads) - 1);
        rooms_.resize(workers_->Threads() + 1);
    }
    queue.NextTaken.store(0, std::memory_order_relaxed);
    queue.HeldBytes.store(0, std::memory_order_relaxed);
    // A few long answers are shared out one line at a time.
    queue.LinesPerTake = std::clamp<std::size_t>(queue.Count / (2 * rooms_.size()), 1, kLinesPerTake);
    queue.Failures.assign(rooms_.size(), nullptr);
    poolWork_ = [this, &queue](std::size_t thread) { AnalyseTaken(queue, thread + 1); };
    workers_->Start(poolWork_);
    analysing_ = true;
}

// This thread takes its share of the lines left, then waits for the others. The first failure
// (out of memory) is thrown here, once every thread has ended.
void TPhraseChecker::FinishOnThreads(TQueue& queue) {
    AnalyseTaken(queue, 0);
    workers_->Wait();
    analysing_ = false;
    for (const std::exception_ptr& failure : queue.Failures) {
        if (failure) {
            queue.Count = 0;
            std::rethrow_exception(failure);
        }
    }
}

bool TPhraseChecker::WriteOut(TQueue& queue) {
    const std::size_t count = std::exchange(queue.Count, 0);
    queue.PhraseBytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!WriteQueued(queue.Lines[i])) {
            return false;
        }
    }
    return true;
}

// The lines of a queue not analysed on threads, each answered as it is analysed: nothing is held.
bool TPhraseChecker::AnswerInTurn(TQueue& queue) {
    const std::size_t count = std::exchange(queue.Count, 0);
    queue.PhraseBytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TQueuedLine& line = queue.Lines[i];
        if (!line.Refusal.empty()) {
            Refuse(line.Refusal);
        } else if (!Check(line.Utf8, LineLabel(line.Number))) {
            return false;
        }
    }
    return true;
}

bool TPhraseChecker::WriteQueued(TQueuedLine& line) {
    if (!line.Refusal.empty()) {
        Refuse(line.Refusal);
        return true;
    }
    if (line.Deferred) {
        return Check(line.Utf8, LineLabel(line.Number));
    }
    answerBytesSeen_ += line.Answer.size();
    ++answersSeen_;
    if (!json_ && reportsPrinted_++ > 0) {
        buffer_ += '\n';
    }
    if (line.CarriedAt == std::string::npos) {
        buffer_ += line.Answer;
        if (json_) {
            parameters_.swap(line.Parameters);
        }
    } else {
        constexpr std::size_t kEmptyList = 2; // "[]"
        buffer_.append(line.Answer, 0, line.CarriedAt);
        AppendJsonNumbers(buffer_, parameters_);
        buffer_.append(line.Answer, line.CarriedAt + kEmptyList);
    }
    if (line.Answer.capacity() > kKeptAnswerRoom) {
        std::string().swap(line.Answer);
    }
    CountOutcome(line.Outcome);
    return DrainIfLarge();
}

// A phrase that is not analysed: named on the error stream; the exit status tells of it.
void TPhraseChecker::Refuse(const std::string& message) {
    Flush();
    ReportError(streams_.Err, message + "; not analysed");
    anyRejected_ = true;
}

void TPhraseChecker::CountOutcome(TOutcome outcome) noexcept {
    anyNotRecognised_ = anyNotRecognised_ || outcome != TOutcome::Recognised;
}

bool TPhraseChecker::DrainIfLarge() {
    if (buffer_.size() >= kDrainAt) {
        Drain();
    }
    return static_cast<bool>(streams_.Out);
}

void TPhraseChecker::Drain() {
    streams_.Out.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    bytesOut_ += buffer_.size();
    buffer_.clear();
}

// The lines counted as waiting are queued and analysed together, while the next ones are read;
// before the reader may wait for more input, every line read so far has had its answer.
void CheckInputLines(TPhraseChecker& checker, std::istream& in) {
    TInputLines lines(in, kMaxPhraseBytes, [&checker] {
        checker.AnswerAll();
        checker.Flush();
        return checker.WaitForInput();
    });
    std::string line;
    std::size_t waiting = 0; // lines read ahead after this one, as counted when the last count ran out
    for (std::size_t number = 1;; ++number) {
        const TInputLines::TResult result = lines.Next(line);
        if (result == TInputLines::TResult::End) {
            checker.AnswerAll();
            return;
        }
        if (waiting == 0) {
            waiting = lines.LinesWaiting();
            checker.PrepareFor(waiting + 1);
        } else {
            --waiting;
        }
        if (!checker.Queue(number, result, line) || (waiting == 0 && !checker.RotateUnlessBusy())) {
            return; // the output has failed: the rest would be lost
        }
    }
}

} // namespace veltron::cli
