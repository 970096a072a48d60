#pragma once

class TSqlAccess;
class TYearPlanner;

// Marks the active holidays and closing days of the planner's shown year, as the holiday
// table holds them, with their names. The planner's earlier days off are cleared first.
void ShowDaysOff(TYearPlanner& planner, TSqlAccess& sql);
