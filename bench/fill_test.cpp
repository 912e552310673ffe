// The level editor's fill test on a marking of 200 places.
//
// A catalogue of 400 randomable descriptions under 100 titles, each carrying two of eight
// place keys; 200 places, a quarter of them free of keys, the rest asking for one key, and 20
// of them already holding an object. Measured: the titles test (listed titles and random
// tasks), the image test, the differences test, the keys test (four groups), and the bare
// matching test with every description as a candidate.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "logic/choice_fill_test.h"
#include "logic/necessary_objects.h"

namespace {

namespace logic = ravel::gloam::logic;

// With 100 titles and 400 descriptions, description i takes title i % 100, so each title is
// carried by four descriptions: title7 by obj7, obj107, obj207 and obj307.
constexpr int kTitles = 100;
constexpr int kObjects = 400;
constexpr int kPlaces = 200;
const char* const kKeys[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7"};

struct Level {
    logic::ObjsDataManager catalogue;
    std::vector<logic::Place> places;
};

const Level& level()
{
    // Built once, on the first call of any benchmark, and shared read-only by all of them; the one
    // seed 12345 feeds every random pick of the catalogue and the places.
    static const Level made = [] {
        Level lv;
        logic::Random random(12345);
        for (int i = 0; i < kObjects; ++i) {
            auto presentation = boost::shared_ptr<logic::PresentationData>(new logic::PresentationData());
            presentation->file_name = "obj" + std::to_string(i) + ".png";
            presentation->title_key = "title" + std::to_string(i % kTitles);
            // The two keys are drawn independently, so both draws may give the same key.
            presentation->keys.add(kKeys[random.index(8)]);
            presentation->keys.add(kKeys[random.index(8)]);
            lv.catalogue.add_presentation(presentation);
            auto obj = boost::shared_ptr<logic::StaticObjData>(new logic::StaticObjData());
            obj->set_names("obj" + std::to_string(i), presentation->file_name);
            obj->randomable = true;
            lv.catalogue.add_obj_data(obj);
        }
        for (int i = 0; i < kPlaces; ++i) {
            logic::ObjDrawingParams params;
            params.position = logic::Vector2f(static_cast<float>(i), 0.0f);
            logic::Place place(params);
            // Places 0, 4, 8 and so on keep no key, which makes 50 of the 200 key-free and 150
            // asking for one key.
            if (i % 4 != 0)
                place.keys.add(kKeys[random.index(8)]);
            // Places 5, 15, …, 195 hold an object, 20 in all, named "obj<n>" like the names given
            // by set_names, so they refer to descriptions of the catalogue.
            if (i % 10 == 5)
                place.obj_name = "obj" + std::to_string(random.index(kObjects));
            lv.places.push_back(place);
        }
        return lv;
    }();
    return made;
}

void BM_TitlesFillTest(benchmark::State& state)
{
    const Level& lv = level();
    logic::NecessaryObjectsTitles selector;
    // Lists titles 0, 3, …, 57: twenty titles, each carried by four descriptions, so 80
    // descriptions qualify.
    for (int i = 0; i < 20; ++i)
        selector.titles.push_back("title" + std::to_string(i * 3));
    selector.num = static_cast<std::int32_t>(state.range(0));
    // Seeded once outside the loop, so later iterations continue the sequence instead of repeating
    // the first one's picks.
    logic::Random random(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(selector.is_fillable(logic::ChoiceEnv{lv.catalogue, random}, lv.places));
    }
}
BENCHMARK(BM_TitlesFillTest)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ImagesFillTest(benchmark::State& state)
{
    const Level& lv = level();
    logic::NecessaryObjectsImages selector(logic::image_type_contour);
    // Twenty file names, obj0.png, obj7.png, …, obj133.png, all present in the catalogue.
    for (int i = 0; i < 20; ++i)
        selector.presentations.push_back("obj" + std::to_string(i * 7) + ".png");
    selector.num = 60;
    logic::Random random(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(selector.is_fillable(logic::ChoiceEnv{lv.catalogue, random}, lv.places));
    }
}
BENCHMARK(BM_ImagesFillTest)->Unit(benchmark::kMillisecond);

void BM_DifferencesFillTest(benchmark::State& state)
{
    const Level& lv = level();
    logic::NecessaryObjectsDifferences selector;
    selector.num = 80;
    logic::Random random(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(selector.is_fillable(logic::ChoiceEnv{lv.catalogue, random}, lv.places));
    }
}
BENCHMARK(BM_DifferencesFillTest)->Unit(benchmark::kMillisecond);

void BM_KeysFillTest(benchmark::State& state)
{
    const Level& lv = level();
    logic::NecessaryObjectsKeys selector;
    // Four groups, each holding just one key (k0 to k3) and asking for the argument's count, 5 or
    // 20.
    for (int g = 0; g < 4; ++g) {
        logic::KeyGroup group;
        group.title = "group" + std::to_string(g);
        group.keys.add(kKeys[g]);
        group.count = static_cast<std::int32_t>(state.range(0));
        selector.groups.push_back(group);
    }
    logic::Random random(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(selector.is_fillable(logic::ChoiceEnv{lv.catalogue, random}, lv.places));
    }
}
BENCHMARK(BM_KeysFillTest)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// The matching alone: every description a candidate, 150 of them to place.
void BM_MatchingOnly(benchmark::State& state)
{
    const Level& lv = level();
    std::vector<logic::Place> free_places;
    // Only places without an object are kept, 200 − 20 = 180, enough room for the 150 to place.
    for (const auto& p : lv.places) {
        if (p.obj_name.empty())
            free_places.push_back(p);
    }
    // The candidate list is made outside the loop, so only building and running the test is timed.
    logic::FillabilityTest::ObjDataList candidates = lv.catalogue.accepting(logic::KeysHolder(), true, true);
    for (auto _ : state) {
        logic::FillabilityTest test(lv.catalogue, {}, candidates, 150, free_places);
        benchmark::DoNotOptimize(test.run());
    }
}
BENCHMARK(BM_MatchingOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
