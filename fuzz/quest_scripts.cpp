// fuzz-link: gloam_gui
// Reads arbitrary bytes as the quest scripts, then as their language file, and walks and runs
// everything that was read: no input may crash the reader or leave a dangling link.
#include <cstddef>
#include <cstdint>

#include "base/log.h"
#include "fuzz_input_file.h"
#include "gui/quests/quest_scripts.h"

namespace {

using namespace ravel::wren::quests;

void walk(QuestsEvents& events, QuestDialogEvents& visitor, const QuestDialog& dialog, int depth)
{
    for (int i = 0; i < dialog.item_count(); ++i) {
        dialog.visit(visitor, i);
        const QuestDialogQuestion* question = dialog.question(i);
        if (!question)
            continue;
        for (int a = 0; a < question->answer_count(); ++a) {
            const QuestDialogAnswer& answer = question->answer(a);
            if (question->index_of(&answer) != a)
                __builtin_trap();
            (void)answer.is_active(events);
            answer.run_actions(events);
            if (answer.dialog && depth < 64)
                walk(events, visitor, *answer.dialog, depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ravel::LogSuppressor quiet;
    const std::string& path = WriteFuzzInput(data, size, ".xml");
    Quests quests;
    quests.load(path);
    load_quest_texts(path, "menu/dialogs", quests);
    load_quest_texts(path, "quests", quests);
    QuestsEvents events;
    QuestDialogEvents visitor;
    for (const auto& [name, quest] : quests.all()) {
        for (const auto& [sub_name, sub_quest] : quest->sub_quests) {
            sub_quest->run_actions(events);
            if (sub_quest->dialog)
                walk(events, visitor, *sub_quest->dialog, 0);
        }
    }
    return 0;
}
