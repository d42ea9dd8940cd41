// check's phrases, analysed one after another against one model, as the window does for checks in
// a row, and answered in the order given. Lines waiting on standard input are analysed on several
// threads at once once the dictionary's look-ups are prepared; their answers still go out in input
// order, exactly as one after another would give them.
#pragma once

#include "cli/commands.h"
#include "cli/input_lines.h"
#include "core/analysis.h"
#include "core/command_set.h"
#include "core/model.h"
#include "core/suggestions.h"
#include "core/typed_input.h"
#include "platform/worker_pool.h"
#include "result/result_json.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltron::cli {

// Each report is written as the analysis produces it, into one buffer that goes to the output
// whenever it has grown large and whenever the input would wait, so that memory does not grow
// with a report and a program on the other end of a pipe gets every answer before it must send
// the next phrase.
class TPhraseChecker {
public:
    // With a scope (object numbers, ascending), only those objects exist for the phrases.
    TPhraseChecker(const std::vector<TNamedCommand>& commands, const TItemList& items, bool json,
                   const TStreams& streams, TInputReading reading = TInputReading::AsTyped,
                   std::optional<std::vector<std::size_t>> scope = std::nullopt);
    ~TPhraseChecker();
    TPhraseChecker(const TPhraseChecker&) = delete;
    TPhraseChecker& operator=(const TPhraseChecker&) = delete;
    TPhraseChecker(TPhraseChecker&&) = delete;
    TPhraseChecker& operator=(TPhraseChecker&&) = delete;

    // Checks one phrase now. label names it in a message: "phrase 2", "line 7". False once the
    // output fails.
    bool Check(std::string_view utf8Phrase, const std::string& label);

    // Takes one line of the input. The lines taken are answered in their order by Rotate and
    // AnswerAll; a long line is answered at once, after those. False once the output fails.
    bool Queue(std::size_t lineNumber, TInputLines::TResult read, const std::string& line);
    // Answers the lines analysed so far and sets the lines taken since to be analysed, on other
    // threads when that pays, while the caller reads the next lines. False once the output fails.
    bool Rotate();
    // Rotate, unless the pool's threads have lines of the queue before still to take: then the
    // lines read meanwhile are left to join the next lines, so that the threads are handed a fuller
    // queue instead of a short one after a long one. False once the output fails.
    bool RotateUnlessBusy();
    // Answers every line taken: before the input waits, and at its end.
    bool AnswerAll();

    // With enough phrases coming, builds the look-up tables that the templates use, without first
    // scanning the dictionary for as many words as a build costs; tried once. Without the memory
    // for them, the look-ups scan as before and the phrases are analysed on this thread only.
    void PrepareFor(std::size_t phrasesComing);

    // Everything written so far, out to the output.
    void Flush();
    // Before the input waits: false, and the output failed, when the process's standard output
    // leads nowhere any more.
    bool WaitForInput();

    [[nodiscard]] int ExitStatus() const;

private:
    // The memory an analysis keeps from phrase to phrase: one per thread that analyses.
    struct alignas(64) TAnalysisRoom { // a cache line of its own: each thread writes its room all the time
        std::string PhraseBytes;       // the phrase being checked, in Windows-1251
        std::string ReadBytes;         // the same as the lenient reading takes it
        TFormattedPhrase Formatted;
        TSetAnalysisResult Result;
        std::vector<TSuggestion> Suggestions;
    };

    // A line taken by Queue, and its answer once analysed.
    struct alignas(64) TQueuedLine {
        std::size_t Number = 0;
        std::string Utf8;
        std::string Refusal; // when not empty, the line is not analysed, for this reason
        std::string Answer;  // the header and the report, or the JSON record and its line end
        // The answer outgrew what a queue may hold: the line is analysed again in its turn, its
        // answer written out as it comes.
        bool Deferred = false;
        TOutcome Outcome = TOutcome::NoVerbs;
        // JSON: where in Answer an empty list stands for the parameters of the phrase before (an
        // analysis that ended before a command held the verb); npos when the answer has its own.
        std::size_t CarriedAt = std::string::npos;
        std::vector<std::size_t> Parameters; // the answer's own
    };

    // Lines taken, the first Count of Lines; the others keep their room for the next lines. A cache
    // line of its own: the queue analysed is read by every thread while this one fills the other;
    // so are the two counts that those threads change, so that a change of one does not make the
    // others read the rest again.
    struct alignas(64) TQueue {
        std::vector<TQueuedLine> Lines;
        std::size_t Count = 0;
        std::size_t PhraseBytes = 0;                       // of the lines taken
        std::size_t LinesPerTake = 1;                      // by a thread at a time
        std::vector<std::exception_ptr> Failures;          // per thread
        alignas(64) std::atomic<std::size_t> NextTaken{0}; // analysed by several threads: the next line none has taken
        alignas(64) std::atomic<std::size_t> HeldBytes{0}; // of the answers analysed
    };

    template <typename TGrown>
    const TSetAnalysisResult& Answer(TAnalysisRoom& room, std::string& out, const std::vector<std::size_t>& carried,
                                     std::size_t& carriedAt, const TGrown& grown) const;
    void AnalyseQueued(TAnalysisRoom& room, TQueue& queue, TQueuedLine& line) const;
    [[nodiscard]] bool QueueFull(const TQueue& queue) const noexcept;
    void AnalyseTaken(TQueue& queue, std::size_t thread) noexcept;
    [[nodiscard]] bool WorthThreads(const TQueue& queue) const noexcept;
    void StartOnThreads(TQueue& queue, const TSharedItems& shared);
    void FinishOnThreads(TQueue& queue);
    bool WriteOut(TQueue& queue);
    bool AnswerInTurn(TQueue& queue);
    bool WriteQueued(TQueuedLine& line);
    void Refuse(const std::string& message);
    void CountOutcome(TOutcome outcome) noexcept;
    bool DrainIfLarge();
    void Drain();

    const std::vector<TNamedCommand>& commands_;
    TVerbIndex verbs_;
    std::vector<std::size_t> casesLookedUp_; // by the commands' templates
    const TItemList& items_;
    TFormSuggester suggester_; // of items_, for the phrases whose word is not found
    bool json_;
    const TStreams& streams_;
    TInputReading reading_;
    std::optional<std::vector<std::size_t>> scopeObjects_;
    TScope scope_;                     // of scopeObjects_
    std::vector<TAnalysisRoom> rooms_; // one per thread, the first this thread's
    std::array<TQueue, 2> queues_;     // one taking lines, the other analysed or written out
    std::size_t taking_ = 0;           // which
    bool analysing_ = false;           // the other queue is being analysed on the pool's threads
    std::function<void(std::size_t)> poolWork_;
    std::unique_ptr<TWorkerPool> workers_; // started for the first queue worth several threads
    bool prepareTried_ = false;
    // Made once the look-ups are prepared, which then change nothing: several threads may analyse.
    std::optional<TSharedItems> shared_;
    std::string buffer_;
    std::vector<std::size_t> parameters_;
    std::size_t reportsPrinted_ = 0;
    // The answers written out, for the size of the next ones.
    std::size_t answerBytesSeen_ = 0;
    std::size_t answersSeen_ = 0;
    std::size_t bytesOut_ = 0; // drained from buffer_
    bool anyNotRecognised_ = false;
    bool anyRejected_ = false;
};

// Each line of the input stream is a phrase; a line longer than the limit is named and passed over.
void CheckInputLines(TPhraseChecker& checker, std::istream& in);

} // namespace veltron::cli
