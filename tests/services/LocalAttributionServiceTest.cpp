/*
 * Drives the attribution service through handles obtained by key, while a recording mediation
 * service raises the impressions. Each handle's actions land in one ordered list that belongs to
 * the service, so the first test can compare the whole history at once. The second test checks
 * lifetimes: a handle may outlive its service, and the mediation service may outlive both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "services/MediationService.h"
#include "services/RecordingMediationService.h"
#include "services/local/LocalAttributionService.h"

using namespace gr;

namespace {

ImpressionData Impression(std::optional<double> revenue) { return {"net", "inst", "banner", revenue}; }

TEST(LocalAttributionServiceTest, RecordsRequestsAndCountsEachImpressionOnce) {
    RecordingMediationService mediation;
    LocalAttributionService service;
    AttributionHandle first = service.GetInstance("KEY1");
    first->SetAppStoreType(AppStoreType::GooglePlay);
    first->Connect(std::nullopt);
    first->SubscribeToMediationImpressions(mediation);
    AttributionHandle again = service.GetInstance("KEY1");
    EXPECT_EQ(again, first) << "one instance per key";
    again->Connect(std::string("app://open"));
    // The repeat is recorded, but it must not add a second subscription, or each impression below
    // would appear twice.
    again->SubscribeToMediationImpressions(mediation);

    mediation.onImpressionSuccess.Invoke(Impression(0.25));
    mediation.onImpressionSuccess.Invoke(Impression(std::nullopt));
    // An absent impression leaves no entry, unlike one without revenue, which is recorded with
    // empty text and adds nothing to the 0.25 total.
    mediation.onImpressionSuccess.Invoke(std::nullopt);

    const std::vector<AttributionCall> expected{
        {"GetInstance", "KEY1"}, {"SetAppStoreType", "GooglePlay"}, {"Connect", ""},   {"Subscribe", "new"},
        {"GetInstance", "KEY1"}, {"Connect", "app://open"},          {"Subscribe", "repeat"},
        {"Impression", "0.25"},  {"Impression", ""}};
    EXPECT_EQ(service.Calls(), expected);
    EXPECT_DOUBLE_EQ(service.RevenueReceived(), 0.25);
}

TEST(LocalAttributionServiceTest, HandlesOutliveTheServiceAndTheMediationServiceOutlivesBoth) {
    // Declared first, so it is destroyed last and can still raise impressions after the service
    // and handle are gone.
    RecordingMediationService mediation;
    AttributionHandle kept;
    {
        LocalAttributionService service;
        kept = service.GetInstance("KEY2");
        kept->SubscribeToMediationImpressions(mediation);
    }
    kept->Connect(std::nullopt);  // the record it writes to is shared, not freed
    mediation.onImpressionSuccess.Invoke(Impression(1.0));
    kept.reset();
    // The instance is gone; its weakly bound subscription is skipped.
    mediation.onImpressionSuccess.Invoke(Impression(1.0));
    SUCCEED();
}

}  // namespace
