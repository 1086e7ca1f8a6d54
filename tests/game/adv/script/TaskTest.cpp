/*
 * Checks how the script engine runs text scripts as a main task plus sub-tasks: branches, jumps,
 * comments, waits, task control and the limits on runaway scripts. A test hands its script to
 * ScriptRun, which writes it to a scratch directory and hooks the engine's callbacks. Start then
 * runs the main task until it waits, ends or hits a limit, and Frames advances the engine from
 * there. The callbacks share one frame counter, so a trace shows in which frame and in what order
 * tasks ran. Results are read from that trace, from numbered script variables and from the
 * engine's own state.
 */
#include "game/adv/script/CAdventureEngine.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using vexatest::Hex;

namespace
{
Vexa::mstring A(const std::string& sjis)
{
    return Vexa::String::FromSJIS(sjis);
}

// Runs fixture scripts headless and records what the tasks do: one line a command executed
// ("FRAME TASK CODE RESULT") and one a page look-ahead ("FRAME look TASK").
class ScriptRun
{
public:
    // Start names main.txt without a directory, so the file has to lie in m_Dir before it is
    // called. With an empty subTasks no adv/subtask.txt is written, a state
    // TaskStartNeedsTheSubTaskFile depends on.
    explicit ScriptRun(const std::string& mainScript, const std::string& subTasks = "")
    {
        vexatest::WriteFile(m_Dir / "main.txt", mainScript);
        if (!subTasks.empty())
        {
            std::filesystem::create_directories(m_Dir / "adv");
            vexatest::WriteFile(m_Dir / "adv" / "subtask.txt", subTasks);
        }
        // A stand-in for Wait with its rule: the task resumes after ms * 60 / 1000 frames; the main
        // task (any task named "main") waits through the engine.
        engine.SetCommandHandler(82,
                                 [](CAdventureEngine& e, CScriptTask& task, const CScriptCommand& command)
                                 {
                                     // The division rounds down before 1 is taken off: 16 ms gives
                                     // 960 / 1000 = 0, so -1 and no wait at all; 17 ms gives 1, so
                                     // 0, and the task resumes in the next frame; 50 ms gives 3,
                                     // so 2.
                                     const int w = e.EvalInt(task, command.args[0]) * 60 / 1000 - 1;
                                     if (w < 0)
                                         return 0;
                                     if (CAdventureEngine::IsMainTask(task))
                                         e.m_WaitCount = w;
                                     else
                                         task.waitCount = w;
                                     // A result of 1 ends the task's turn for this frame, while
                                     // the 0 above lets it go on with its next command.
                                     return 1;
                                 });
        // The callbacks capture this, so a ScriptRun must stay where it was built; a copy would
        // keep reporting to the old object. The count rises even with record off, so tests that
        // run huge numbers of commands can do without the trace.
        engine.m_OnCommand = [this](const CScriptTask& task, const CScriptCommand& command, int result)
        {
            ++commands;
            if (record)
            {
                std::ostringstream line;
                line << m_Frame << ' ' << Vexa::String::ToSJIS(task.name) << ' ' << command.code << ' '
                     << result;
                trace.push_back(line.str());
            }
        };
        // Look-ahead lines are pushed whatever record says. They share the trace with the commands
        // so that their place between them can be compared.
        engine.m_OnLookAheadPage = [this](CScriptTask& task)
        { trace.push_back(std::to_string(m_Frame) + " look " + Vexa::String::ToSJIS(task.name)); };
        engine.m_OnTextRead = [this](int textNo) { textReads.push_back(textNo); };
        engine.m_OnSetVariable = [this](int n, int v) { setVariables.emplace_back(n, v); };
    }

    // Commands run from inside StartMainTask are logged as frame 0. Sub-tasks started there get
    // their first turn in frame 1.
    void Start()
    {
        m_Frame = 0;
        engine.StartMainTask(A("main.txt"));
    }

    // The counter goes up before the engine runs, so the callbacks of the first call after Start
    // already see frame 1.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ++m_Frame;
            engine.RunScriptFrame();
        }
    }

    // A variable that no script has set reads as 0, which the skipped branches in
    // ConditionEdgeCases rely on.
    int Int(int number) const { return ScriptExpression::ToInt(engine.GetVariable(number)); }

    // Declared ahead of the engine so that it is built before it and destroyed after it.
    vexatest::ScopedWorkingDir m_Dir;
    CAdventureEngine engine;
    std::vector<std::string> trace;
    std::vector<int> textReads;
    std::vector<std::pair<int, int>> setVariables;
    long commands = 0;
    bool record = true;

private:
    int m_Frame = 0;
};

using Lines = std::vector<std::string>;
} // namespace

// The text number counts texts that a search passes over, not texts that run. The false If skips
// its branch with the nested If as one unit, counting a, b and c, and elseIf 0 adds d. In the
// branch taken, e is skipped, f runs, and the closing else skips g, which makes 6.
TEST(TaskTest, NestedConditionsSkipWholeBranchesAndCountTexts)
{
    ScriptRun run("<If 0>\r\n"
                  "  <Text a><If 1><Text b><else><Text c><EndIf>\r\n"
                  "<elseIf 0>\r\n"
                  "  <Text d>\r\n"
                  "<elseIf 1>\r\n"
                  "  <Calc 1,1>\r\n"
                  "  <If 0><Text e><elseIf 1><Text f><EndIf>\r\n"
                  "<else>\r\n"
                  "  <Text g>\r\n"
                  "<EndIf>\r\n"
                  "<Calc 2,[1]+1>\r\n");
    run.Start();
    // The outer else (69) is logged although its branch is not taken: the finished branch runs
    // into it, and it is this command that skips to the EndIf (71), which then takes the result
    // off the stack.
    EXPECT_EQ(run.trace, (Lines{"0 look main", "0 look main", "0 main 68 0", "0 look main", "0 main 70 0",
                                "0 look main", "0 main 70 0", "0 main 67 0", "0 look main", "0 main 68 0",
                                "0 look main", "0 main 70 0", "0 main 5 0", "0 main 71 0", "0 look main",
                                "0 main 69 0", "0 main 71 0", "0 main 67 0", "0 main 81 3"}));
    EXPECT_EQ(run.engine.m_TextNo, 6) << "a, b, c, d, e and g were passed over";
    EXPECT_EQ(run.Int(2), 2);
    EXPECT_TRUE(run.engine.m_MainTask.ifResults.empty());
    EXPECT_EQ(run.textReads, (std::vector<int>{6}));
    EXPECT_TRUE(run.engine.IsMainTaskEnded());
}

TEST(TaskTest, ConditionEdgeCases)
{
    struct Case
    {
        const char* script;
        int var1;
        // The number of If results still on the main task's stack at the end. A script that stops
        // short of its EndIf keeps them, so two true Ifs leave 2.
        std::size_t openIfs;
    };
    // The lone else opens an entry for the branch it takes, so the elseIf 1 behind it finds a
    // branch already taken and is passed over: variable 1 stays 5.
    const Case cases[] = {
        {"<If 0><Calc 1,1><else><Calc 1,2><EndIf>", 2, 0},
        {"<If 1><Calc 1,1><elseIf 1><Calc 1,2><else><Calc 1,3><EndIf>", 1, 0},
        {"<If 0><Calc 1,1><elseIf 0><Calc 1,2><elseIf 1><Calc 1,3><else><Calc 1,4><EndIf>", 3, 0},
        // No If open: the missing top counts as false, and the branch taken opens one.
        {"<else><Calc 1,5><elseIf 1><Calc 1,6><EndIf>", 5, 0},
        {"<elseIf 0><Calc 1,7><else><Calc 1,8>", 8, 1},
        {"<EndIf><EndIf><Calc 1,9>", 9, 0},
        // A false If that runs into the end pushes nothing.
        {"<If 0><Calc 1,1>", 0, 0},
        {"<If 1><If 1><Calc 1,1>", 1, 2},
    };
    for (const Case& c : cases)
    {
        ScriptRun run(c.script);
        run.Start();
        EXPECT_EQ(run.Int(1), c.var1) << c.script;
        EXPECT_EQ(run.engine.m_MainTask.ifResults.size(), c.openIfs) << c.script;
    }
}

// A Jump that finds its label returns 0 and lands behind it, so the label itself is not logged.
// One that finds nothing returns 2 and the task goes on with the next command. [7] holds the text
// 5 and so reaches Label 5, while {0} stays unexpanded in the main task and finds nothing.
TEST(TaskTest, JumpSearchesForwardThenFromTheStart)
{
    ScriptRun run("<Text a><Label back><Calc 9,[9]+1><If [9]==1><Jump fwd><EndIf>"
                  "<Text b><Label fwd><Text c><If [9]==1><Jump back><EndIf>"
                  "<Jump nowhere><Calc 8,1><Jump [7]><Label><Label 5><Calc 7,5><Jump {0}>");
    run.engine.SetVariable(7, Vexa::CData{A("5"), 1});
    run.Start();
    // On the first pass [9] is 1 and both Jumps are taken. On the second it is 2, both Ifs fail,
    // and the task walks through Text b and the label it had jumped to before.
    EXPECT_EQ(run.trace,
              (Lines{"0 look main", "0 main 5 0",  "0 main 80 0", "0 main 67 0", "0 main 68 0", "0 look main",
                     "0 main 79 0", "0 main 5 0",  "0 main 68 0", "0 look main", "0 main 79 0", "0 main 67 0",
                     "0 look main", "0 main 68 0", "0 main 71 0", "0 main 5 0",  "0 main 80 0", "0 main 5 0",
                     "0 look main", "0 main 68 0", "0 main 71 0", "0 main 79 2", "0 main 67 0", "0 look main",
                     "0 main 79 0", "0 main 67 0", "0 main 79 2", "0 main 81 3"}));
    EXPECT_EQ(run.Int(9), 2);
    EXPECT_EQ(run.Int(8), 1);
    // The backward Jump counted "a" before its label; texts that run count no number here, and the
    // Jumps found nowhere left it as it was.
    EXPECT_EQ(run.engine.m_TextNo, 1);
}

TEST(TaskTest, JumpCountsTextsBothWays)
{
    // [1] lets the first Jump run once: after the return to "top" it is 1, the If fails and the
    // task reaches Jump top2. A search that goes forward adds to the text number, one that starts
    // over counts again from 0.
    ScriptRun run("<Text 1><Text 2><Label top><Text 3><If [1]==0><Calc 1,1><Jump end><EndIf>"
                  "<Calc 2,1><Jump top2><Text 4><Label end><Jump top><Label top2><Calc 3,1>");
    run.Start();
    // Forward over Text 4 to "end" (1); back to "top": the two texts before it (2); forward to "top2"
    // over Text 4 again (3).
    EXPECT_EQ(run.textReads, (std::vector<int>{3}));
    EXPECT_EQ(run.Int(3), 1);
}

// The false If has passed over b, so the number is 1 before the Jump. Its vain search reads c and
// d but must not add them, and running them afterwards adds nothing either.
TEST(TaskTest, JumpFoundNowhereKeepsTheTextNumber)
{
    ScriptRun run("<Text a><If 0><Text b><EndIf><Jump none><Text c><Text d>");
    run.Start();
    EXPECT_EQ(run.engine.m_TextNo, 1);
    EXPECT_EQ(run.textReads, (std::vector<int>{1}));
}

TEST(TaskTest, CommentSkipsWithoutCountingTexts)
{
    // The If inside the comment has no EndIf; were it read as a condition, an entry would stay
    // open at the end.
    ScriptRun run("<comment><Text x><If 1><Calc 1,1><endcomment><Calc 2,1><comment><Calc 3,1><Text y>");
    run.Start();
    EXPECT_EQ(run.trace, (Lines{"0 look main", "0 main 86 0", "0 main 67 0", "0 main 86 0"}));
    EXPECT_EQ(run.engine.m_TextNo, 0);
    EXPECT_EQ(run.Int(1), 0);
    EXPECT_EQ(run.Int(2), 1);
    EXPECT_EQ(run.Int(3), 0);
    EXPECT_TRUE(run.engine.m_MainTask.ifResults.empty());
    // The comment ran into the end, Exit included: the task is at its end without having exited.
    EXPECT_TRUE(run.engine.IsMainTaskEnded());
    EXPECT_FALSE(run.engine.m_MainTask.exit);
    EXPECT_TRUE(run.textReads.empty());
}

// Sub-tasks run before the main task in a frame, and one added during the pass still gets its turn
// in it, as c42 does in frame 1. So t1 has run and is waiting when main stops it in frame 1; it
// stays silent in frame 2, is resumed at the end of that frame and restarts in frame 3.
TEST(TaskTest, SubTasksStartStopResumeEndAndRestart)
{
    ScriptRun run("<TaskStart t1,ticker><TaskStart s,spawner,42><Wait 17>\r\n"
                  "<TaskStop t1><Wait 17>\r\n"
                  "<TaskResume t1><Wait 17>\r\n"
                  "<TaskEnd t1><TaskEnd nobody><TaskStop nobody><TaskResume nobody><Wait 17>\r\n"
                  "<Exit>",
                  "<TaskName ticker><Calc 10,[10]+1><Wait 17><TaskRestart>\r\n"
                  "<TaskName spawner><TaskStart c{0},kid,5,{0},{1}><TaskExit>\r\n"
                  "<TaskName kid><Calc 11,{0}+{1}><Calc 12,{2}+1><TaskExit>\r\n");
    run.Start();
    run.Frames(5);
    // Commands that name nobody return 0 and the script goes on. The name c{0} is expanded with
    // the starting task's own argument, 42, which gives c42.
    EXPECT_EQ(run.trace, (Lines{"0 look main", "0 main 92 0", "0 main 92 0", "0 main 82 1", "1 t1 67 0",
                                "1 t1 82 1",   "1 s 92 0",    "1 s 97 1",    "1 c42 67 0",  "1 c42 67 0",
                                "1 c42 97 1",  "1 main 94 0", "1 main 82 1", "2 main 95 0", "2 main 82 1",
                                "3 t1 98 0",   "3 t1 67 0",   "3 t1 82 1",   "3 main 93 0", "3 main 93 0",
                                "3 main 94 0", "3 main 95 0", "3 main 82 1", "4 main 81 3"}));
    EXPECT_EQ(run.Int(10), 2);
    // The new task's arguments see only those passed before them: "5", then "{0}" = "5", then "{1}".
    EXPECT_EQ(run.Int(11), 10);
    EXPECT_EQ(run.Int(12), 6);
    EXPECT_TRUE(run.engine.m_SubTasks.empty());
    EXPECT_TRUE(run.engine.IsMainTaskEnded());
}

TEST(TaskTest, SubTaskWaitsCountDownAndRunsToItsEnd)
{
    ScriptRun run("<TaskStart w,waiter><Wait 1000>", "<TaskName waiter><Wait 50><Calc 1,[1]+1><Wait 16>"
                                                     "<Calc 2,1><TaskName next><Calc 3,1>");
    run.Start();
    // Three frames are too few: the count of 2 set in frame 1 falls to 1 and 0 in frames 2 and 3,
    // and the Calc runs in frame 4.
    run.Frames(3);
    EXPECT_EQ(run.Int(1), 0);
    ASSERT_EQ(run.engine.m_SubTasks.size(), 1u);
    run.Frames(1);
    EXPECT_EQ(run.Int(1), 1) << "a Wait of 50 ms started in frame 1 resumes in frame 4";
    // Wait 16 goes on at once; the task runs into the next body and on to the Exit that ends every file.
    EXPECT_EQ(run.Int(2), 1);
    EXPECT_EQ(run.Int(3), 1);
    EXPECT_TRUE(run.engine.m_SubTasks.empty());
    run.Frames(2);
    // The main task's Wait 1000 set 59 in frame 0, and the six frames since have each taken off
    // one.
    EXPECT_EQ(run.engine.m_WaitCount, 59 - 6);
}

// IsMainTask goes by the name, so this sub-task's Wait 1000 writes 59 to m_WaitCount and leaves
// its own waitCount at 0. It runs ahead of the main task, which then counts the same field down to
// 58 instead of resuming, so Calc 21 does not run.
TEST(TaskTest, SubTaskNamedMainWaitsThroughTheEngine)
{
    ScriptRun run("<TaskStart main,m><Wait 17><Calc 21,1>", "<TaskName m><Wait 1000><Calc 20,{0}><TaskExit>");
    run.Start();
    run.Frames(1);
    EXPECT_EQ(run.engine.m_WaitCount, 58) << "the sub-task set the engine's wait, the main task then waited";
    EXPECT_EQ(run.Int(21), 0);
    ASSERT_EQ(run.engine.m_SubTasks.size(), 1u);
    EXPECT_EQ(run.engine.m_SubTasks.front().waitCount, 0);
    // Its text arguments keep braces as they stand, as in the main task.
    EXPECT_EQ(run.engine.ExpandText(run.engine.m_SubTasks.front(), A("{0}")), A("{0}"));
}

// Exit returns 3 in both tasks, but the text number is reported once, for the main task. No text
// was passed over, so it is 0.
TEST(TaskTest, OnlyTheMainTaskExitReportsTheText)
{
    ScriptRun run("<TaskStart s,body><Wait 17><Exit>", "<TaskName body><Exit>");
    run.Start();
    run.Frames(2);
    EXPECT_EQ(run.trace, (Lines{"0 look main", "0 main 92 0", "0 main 82 1", "1 s 81 3", "1 main 81 3"}));
    EXPECT_EQ(run.textReads, (std::vector<int>{0}));
}

// TaskName labels are compared with the variables as they stand at the TaskStart. t[6] reads t1
// for c; after Calc 6,2 it reads t2, so e misses and f matches.
TEST(TaskTest, TaskStartLabelsAndMissingBodies)
{
    ScriptRun run("<TaskStart a,[5]><TaskStart b,none><TaskStart c,t1><Calc 6,2><TaskStart e,t1>"
                  "<TaskStart f,t2><TaskStart d,dyn><Wait 17>",
                  "<TaskName><Calc 30,1>"
                  "<TaskName lit><Calc 31,1><TaskExit>"
                  "<TaskName t[6]><Calc 32,[32]+1><TaskExit>"
                  "<TaskName dyn{0}><Calc 33,1><TaskExit>");
    run.engine.SetVariable(5, Vexa::CData{A("lit"), 0});
    run.engine.SetVariable(6, Vexa::CData{A("1"), 1});
    vexatest::CapturedWarnings warnings;
    run.Start();
    // "b" and "e" find no body: each is made ended at once, with a warning, and the next pass removes it.
    ASSERT_EQ(run.engine.m_SubTasks.size(), 6u);
    EXPECT_EQ(warnings.Lines().size(), 2u);
    std::vector<bool> ended;
    for (const CScriptTask& task : run.engine.m_SubTasks)
        ended.push_back(task.exit);
    EXPECT_EQ(ended, (std::vector<bool>{false, true, false, true, false, false}));
    run.Frames(1);
    EXPECT_EQ(run.Int(31), 1) << "the label is expanded in the calling task";
    EXPECT_EQ(run.Int(32), 2) << "a TaskName label holding a variable is compared after expansion each time";
    EXPECT_EQ(run.Int(33), 1)
        << "braces in a TaskName label expand in the new task, which has no arguments yet";
    EXPECT_EQ(run.Int(30), 0) << "a TaskName without a label matches nothing";
    EXPECT_TRUE(run.engine.m_SubTasks.empty());
}

// The exception leaves Start itself, because the main task already runs inside that call.
TEST(TaskTest, TaskStartNeedsTheSubTaskFile)
{
    ScriptRun run("<TaskStart a,b>");
    EXPECT_THROW(run.Start(), Vexa::CException);
}

// Both arguments of Calc are expressions, the target included: 1+2 picks variable 3. The write
// replaces the variable's text, 7 becoming 8, and leaves its number field alone.
TEST(TaskTest, CalcGoesThroughTheCallback)
{
    ScriptRun run("<Calc 250,[250]+1><Calc 1+2,(2+3)*4>");
    run.engine.SetVariable(250, Vexa::CData{A("7"), 1});
    run.Start();
    EXPECT_EQ(run.setVariables, (std::vector<std::pair<int, int>>{{250, 8}, {3, 20}}));
    EXPECT_EQ(run.engine.GetVariable(250).text, A("8"));
    EXPECT_EQ(run.engine.GetVariable(250).number, 1);
}

// TaskRestart goes back to the first command but clears neither the variables nor the If stack.
// The passes with [1] at 1 and 2 restart inside their If; at 3 the If fails and the script ends.
TEST(TaskTest, TaskRestartOfTheMainTaskStartsTheScenarioAgain)
{
    ScriptRun run("<Calc 1,[1]+1><If [1]<3><TaskRestart><EndIf><Calc 2,[1]>");
    run.Start();
    EXPECT_EQ(run.Int(2), 3);
    EXPECT_EQ(run.engine.m_MainTask.ifResults.size(), 2u) << "each restart left an If open";
}

// Start and two frames make three turns. A looping main task fills all three up to the limit,
// while the spinning sub-task fills two, since it first runs in frame 1. That gives the bounds of
// 2 and 3 times the limit, with 10 to spare for the remaining commands. Later frames must not warn
// again.
TEST(TaskTest, EndlessLoopsYieldEachFrameWithOneWarning)
{
    const char* const subTasks = "<TaskName spin><TaskRestart>\r\n"
                                 "<TaskName self><TaskStart self,self><Wait 17><TaskRestart>\r\n";
    struct Case
    {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {"Label and Jump", "<Label a><Jump a>"},
        {"TaskRestart without a wait", "<TaskRestart>"},
        {"a sub-task restarting itself", "<TaskStart s,spin><Label a><Wait 17><Jump a>"},
    };
    for (const Case& c : cases)
    {
        ScriptRun run(c.script, subTasks);
        run.record = false;
        vexatest::CapturedWarnings warnings;
        run.Start();
        run.Frames(2);
        EXPECT_LE(run.commands, 3 * CAdventureEngine::MAX_COMMANDS_PER_FRAME + 10) << c.what;
        EXPECT_GE(run.commands, 2 * CAdventureEngine::MAX_COMMANDS_PER_FRAME) << c.what;
        EXPECT_EQ(warnings.Lines().size(), 1u) << c.what;
    }
}

// Searching counts against the frame as well as running commands. A failed Jump has to read some
// 10,000 commands, so a limit on executed commands alone would let one frame take very long.
TEST(TaskTest, VainSearchesOfALongScriptYieldTheFrame)
{
    std::string script;
    // Each of these is reported to the callback once as it runs, which gives the 10000 in the
    // bounds below.
    for (int i = 0; i < 10000; ++i)
        script += "<x>";
    script += "<Label a><Jump nowhere><Jump a>";
    ScriptRun run(script);
    run.record = false;
    vexatest::CapturedWarnings warnings;
    run.Start();
    // Each round reads the script twice in vain: the frame ends after some hundred commands.
    EXPECT_GT(run.commands, 10000);
    EXPECT_LT(run.commands, 10000 + 1000);
    const long first = run.commands;
    run.Frames(1);
    EXPECT_LT(run.commands - first, 1000);
    // A round consists of two Jumps, so more than 3 commands show that the task still makes
    // progress in the next frame.
    EXPECT_GT(run.commands - first, 3);
    EXPECT_EQ(warnings.Lines().size(), 1u);
    EXPECT_FALSE(run.engine.IsMainTaskEnded());
}

// A task added during the pass runs in that same pass, so each one starts the next at once and the
// limit is reached in frame 1. The restarts in later frames try again and must neither lengthen
// the list nor warn anew.
TEST(TaskTest, SubTasksStartingThemselvesStopAtTheLimit)
{
    ScriptRun run("<TaskStart self,self><Label a><Wait 17><Jump a>",
                  "<TaskName self><TaskStart self,self><Wait 17><TaskRestart>\r\n");
    run.record = false;
    vexatest::CapturedWarnings warnings;
    run.Start();
    run.Frames(1);
    EXPECT_EQ(run.engine.m_SubTasks.size(), CAdventureEngine::MAX_SUBTASKS);
    run.Frames(2);
    EXPECT_EQ(run.engine.m_SubTasks.size(), CAdventureEngine::MAX_SUBTASKS);
    EXPECT_EQ(warnings.Lines().size(), 1u);
}

// The newest entries are the ones kept, so the inner If and its EndIf still pair up beyond the
// limit and Calc 1,1 is skipped.
TEST(TaskTest, DeepIfStacksAreBounded)
{
    std::string script;
    for (int i = 0; i < 5000; ++i)
        script += "<If 1>";
    script += "<If 0><Calc 1,1><EndIf><Calc 2,1>";
    ScriptRun run(script);
    run.record = false;
    vexatest::CapturedWarnings warnings;
    run.Start();
    // The false If pushed on a full stack, dropping the oldest entry, and its EndIf took it off again.
    EXPECT_EQ(run.engine.m_MainTask.ifResults.size(), CScriptTask::MAX_IF_DEPTH - 1);
    EXPECT_EQ(warnings.Lines().size(), 1u);
    EXPECT_EQ(run.Int(1), 0);
    EXPECT_EQ(run.Int(2), 1);
}

// The sub-task file is supplied so that TaskStart does not throw for want of it. Whatever the
// text, the task must reach its end without an exception.
TEST(TaskTest, MalformedScriptsNeverFault)
{
    // The last string states its length, 11, so that the zero byte and the bracket behind it
    // belong to the script; built from the literal alone it would end after 9 characters.
    const std::string cases[] = {
        "<If>",        "<Jump>",
        "<TaskStart>", "<Calc [>",
        "<If [1>",     "<Text",
        "<<<<",        "<else><else><elseIf><EndIf>",
        Hex("81"),     "<Jump " + Hex("81 5B") + ">",
        "<comment",    std::string("<Calc 1,2\0>", 11),
    };
    for (const std::string& script : cases)
    {
        ScriptRun run(script, "<TaskName x>");
        run.Start();
        run.Frames(2);
        // The script is printed as hex because some cases hold bytes that are not readable text.
        EXPECT_TRUE(run.engine.IsMainTaskEnded()) << vexatest::ToHex(script);
    }
}
