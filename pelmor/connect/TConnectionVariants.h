#pragma once
// The approach strategies of the T-connection builder.
namespace TConnectionVariants {

enum enTConnectionVariant : int {
    perpendicular = 0,      // tee on the foot of the perpendicular from the consumer
    alongConsumerAxis = 1,  // tee where the consumer's axis passes the pipe
    bendAngleSearch = 2,    // one catalogue bend, distance solved by root finding, else two bends
    verticalPlane = 3,      // through the vertical plane of the pipe, then down onto it
    inclinedPlane = 4       // through the pipe's (inclined) horizontal plane, then across onto it
};

}  // namespace TConnectionVariants
