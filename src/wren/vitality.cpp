/*
 * The record's count has one reference for the object and one for each handle. Destruction marks
 * the record dead and drops the object's reference, and count zero deletes it.
 */
#include "wren/vitality.h"

namespace ravel {

VitalityInformer::~VitalityInformer()
{
    if (record_ != nullptr) {
        record_->alive = false;
        release(record_);
    }
}

VitalityInformer::Record* VitalityInformer::acquire()
{
    if (record_ == nullptr)
        record_ = new Record{2, true};
    else
        ++record_->count;
    return record_;
}

void VitalityInformer::release(Record* record)
{
    if (record != nullptr && --record->count == 0)
        delete record;
}

} // namespace ravel
