#!/usr/bin/env python3
"""Writes the inputs whose LaTeX .ci/steps/latex.sh compiles to find boxes
past the page's edge: textbook decompositions (the classic exercises of the
database textbooks, lossless and lossy), random decompositions of the
sizes exercises have, and the same with names in Greek and other letters
that pdflatex cannot set (written [U+XXXX]), into FOLDER/textbook,
FOLDER/generated and FOLDER/greek.

    latex_inputs.py FOLDER
"""

import os
import random
import sys

# name: schemas (each a comma-separated list), then the dependencies.
TEXTBOOK = {
    "movies": (["title,year,length,genre,studioName", "title,year,starName"],
               ["title,year->length,genre,studioName"]),
    "movies_lossy": (["title,year,length,genre", "length,studioName,starName"],
                     ["title,year->length,genre,studioName"]),
    "inst_dept": (["ID,name,salary,dept_name", "dept_name,building,budget"],
                  ["ID->name,salary,dept_name", "dept_name->building,budget"]),
    "inst_dept_lossy": (["ID,name,salary", "name,dept_name,building,budget"],
                        ["ID->name,salary,dept_name", "dept_name->building,budget"]),
    "university_class": (
        ["course_id,title,dept_name,credits", "building,room_number,capacity",
         "course_id,sec_id,semester,year,building,room_number,time_slot_id"],
        ["course_id->title,dept_name,credits", "building,room_number->capacity",
         "course_id,sec_id,semester,year->building,room_number,time_slot_id"]),
    "university_class_whole": (
        ["course_id,title,dept_name,credits,sec_id,semester,year,building,"
         "room_number,capacity,time_slot_id"],
        ["course_id->title,dept_name,credits", "building,room_number->capacity",
         "course_id,sec_id,semester,year->building,room_number,time_slot_id"]),
    "university_class_lossy": (
        ["course_id,title,dept_name,credits,sec_id", "building,room_number,capacity",
         "semester,year,building,room_number,time_slot_id"],
        ["course_id->title,dept_name,credits", "building,room_number->capacity",
         "course_id,sec_id,semester,year->building,room_number,time_slot_id"]),
    "employee_lossy": (["ID,name", "name,street,city,salary"],
                       ["ID->name,street,city,salary"]),
    "dept_advisor": (["s_ID,i_ID", "i_ID,dept_name"],
                     ["i_ID->dept_name", "s_ID,dept_name->i_ID"]),
    "emp_dept": (["Ename,Ssn,Bdate,Address,Dnumber", "Dnumber,Dname,Dmgr_ssn"],
                 ["Ssn->Ename,Bdate,Address,Dnumber", "Dnumber->Dname,Dmgr_ssn"]),
    "emp_proj": (["Ssn,Ename", "Pnumber,Pname,Plocation", "Ssn,Pnumber,Hours"],
                 ["Ssn->Ename", "Pnumber->Pname,Plocation", "Ssn,Pnumber->Hours"]),
    "emp_proj_lossy": (["Ename,Plocation", "Ssn,Pnumber,Hours,Pname,Plocation"],
                       ["Ssn->Ename", "Pnumber->Pname,Plocation", "Ssn,Pnumber->Hours"]),
    "lots": (["Property_id,County_name,Lot#,Area", "Area,Price", "County_name,Tax_rate"],
             ["Property_id->County_name,Lot#,Area,Price,Tax_rate",
              "County_name,Lot#->Property_id,Area,Price,Tax_rate",
              "County_name->Tax_rate", "Area->Price"]),
    "lots_whole": (["Property_id,County_name,Lot#,Area,Price,Tax_rate"],
                   ["Property_id->County_name,Lot#,Area,Price,Tax_rate",
                    "County_name,Lot#->Property_id,Area,Price,Tax_rate",
                    "County_name->Tax_rate", "Area->Price"]),
    "teach": (["Instructor,Course", "Instructor,Student"],
              ["Student,Course->Instructor", "Instructor->Course"]),
    "teach_lossy": (["Student,Instructor", "Student,Course"],
                    ["Student,Course->Instructor", "Instructor->Course"]),
    "hourly_emps": (["ssn,name,lot,rating,hours_worked", "rating,hourly_wages"],
                    ["ssn->name,lot,rating,hourly_wages,hours_worked", "rating->hourly_wages"]),
    "contracts": (["contractid,supplierid,projectid,deptid,qty,value",
                   "supplierid,deptid,partid"],
                  ["contractid->supplierid,projectid,deptid,partid,qty,value",
                   "projectid,partid->contractid", "supplierid,deptid->partid"]),
    "contracts_lossy": (["contractid,supplierid,projectid,qty,value",
                         "supplierid,deptid,partid"],
                        ["contractid->supplierid,projectid,deptid,partid,qty,value",
                         "projectid,partid->contractid", "supplierid,deptid->partid"]),
    "street_city_zip": (["street,zip", "city,zip"], ["city,street->zip", "zip->city"]),
    "banker": (["customer_name,banker_name", "banker_name,branch_name"],
               ["banker_name->branch_name", "customer_name,branch_name->banker_name"]),
    "movie_studio": (["title,year,studio", "studio,president", "president,address"],
                     ["title,year->studio", "studio->president", "president->address"]),
    "movie_studio_lossy": (["title,year,president", "studio,president,address"],
                           ["title,year->studio", "studio->president", "president->address"]),
    "drinkers": (["name,addr,favBeer", "name,beersLiked", "beersLiked,manf"],
                 ["name->addr,favBeer", "beersLiked->manf"]),
    "drinkers_lossy": (["name,addr,favBeer", "beersLiked,manf"],
                       ["name->addr,favBeer", "beersLiked->manf"]),
    "beers": (["name,manf", "manf,manfAddr"], ["name->manf", "manf->manfAddr"]),
    "suppliers": (["S#,SNAME,CITY", "CITY,STATUS"], ["S#->SNAME,STATUS,CITY", "CITY->STATUS"]),
    "first_second": (["S#,CITY", "CITY,STATUS", "S#,P#,QTY"],
                     ["S#->CITY", "CITY->STATUS", "S#,P#->QTY"]),
    "first_lossy": (["S#,STATUS", "CITY,STATUS", "S#,P#,QTY"],
                    ["S#->CITY", "CITY->STATUS", "S#,P#->QTY"]),
    "cthrsg": (["C,S,G", "C,T", "H,R,C", "H,S,R"],
               ["C->T", "H,R->C", "H,T->R", "C,S->G", "H,S->R"]),
    "cthrsg_lossy": (["C,T,H", "R,S,G"], ["C->T", "H,R->C", "H,T->R", "C,S->G", "H,S->R"]),
    "stock": (["investor,stock,quantity", "investor,broker", "stock,dividend", "broker,office"],
              ["stock->dividend", "investor->broker", "investor,stock->quantity",
               "broker->office"]),
    "stock_lossy": (["broker,office,stock", "investor,quantity,dividend"],
                    ["stock->dividend", "investor->broker", "investor,stock->quantity",
                     "broker->office"]),
    "orders": (["OrderNo,OrderDate,CustNo", "CustNo,CustName,CustAddress",
                "ProdNo,ProdDescription,UnitPrice", "OrderNo,ProdNo,Quantity"],
               ["OrderNo->OrderDate,CustNo", "CustNo->CustName,CustAddress",
                "ProdNo->ProdDescription,UnitPrice", "OrderNo,ProdNo->Quantity"]),
    "orders_whole": (["OrderNo,OrderDate,CustNo,CustName,CustAddress,ProdNo,"
                      "ProdDescription,UnitPrice,Quantity"],
                     ["OrderNo->OrderDate,CustNo", "CustNo->CustName,CustAddress",
                      "ProdNo->ProdDescription,UnitPrice", "OrderNo,ProdNo->Quantity"]),
    "grade_report": (["StudentID,StudentName,CampusAddress,Major",
                      "CourseID,CourseTitle,InstructorName", "InstructorName,InstructorLocation",
                      "StudentID,CourseID,Grade"],
                     ["StudentID->StudentName,CampusAddress,Major",
                      "CourseID->CourseTitle,InstructorName",
                      "InstructorName->InstructorLocation", "StudentID,CourseID->Grade"]),
    "grade_report_lossy": (["StudentID,StudentName,CampusAddress,Major,Grade",
                            "CourseID,CourseTitle,InstructorName,InstructorLocation"],
                           ["StudentID->StudentName,CampusAddress,Major",
                            "CourseID->CourseTitle,InstructorName",
                            "InstructorName->InstructorLocation", "StudentID,CourseID->Grade"]),
    "client_rental": (["clientNo,cName", "clientNo,propertyNo,rentStart,rentFinish",
                       "propertyNo,pAddress,rent,ownerNo", "ownerNo,oName"],
                      ["clientNo->cName", "propertyNo->pAddress,rent,ownerNo,oName",
                       "ownerNo->oName", "clientNo,propertyNo->rentStart,rentFinish"]),
    "staff_inspection": (["propertyNo,iDate,iTime,comments,staffNo,carReg",
                          "propertyNo,pAddress", "staffNo,sName"],
                         ["propertyNo,iDate->iTime,comments,staffNo,sName,carReg",
                          "staffNo->sName", "propertyNo->pAddress",
                          "staffNo,iDate->carReg"]),
    "patients": (["PatientNo,PatientName,WardNo", "WardNo,WardName", "PatientNo,DoctorNo",
                  "DoctorNo,DoctorName"],
                 ["PatientNo->PatientName,WardNo", "WardNo->WardName", "DoctorNo->DoctorName"]),
    "books": (["ISBN,Title,PublisherID", "PublisherID,PublisherName,PublisherAddress",
               "ISBN,AuthorID", "AuthorID,AuthorName"],
              ["ISBN->Title,PublisherID", "PublisherID->PublisherName,PublisherAddress",
               "AuthorID->AuthorName"]),
    "abcde_lossless": (["A,B,C", "A,D,E"], ["A->B,C", "C,D->E", "B->D", "E->A"]),
    "abcde_lossy": (["A,B,C", "C,D,E"], ["A->B,C", "C,D->E", "B->D", "E->A"]),
    "abcd_lossy": (["A,B", "C,D"], ["A->B", "C->D"]),
    "abcd_chain": (["A,B", "B,C", "C,D"], ["A->B", "B->C", "C->D"]),
    "abcdef": (["A,B,C", "C,D", "D,E,F"], ["A,B->C", "C->D", "D->E", "E->F"]),
    "abcdefg": (["A,B,C,D", "D,E,F", "F,G", "A,G"],
                ["A->B,C", "C->D", "D->E,F", "F->G", "G->A"]),
    "abcdefgh": (["A,B,C", "A,D,E", "B,F", "F,G,H", "D,I,J"],
                 ["A,B->C", "A->D,E", "B->F", "F->G,H", "D->I,J"]),
    "relation_10": (["A,B,C,D,E", "F,G,H,I,J", "A,F"],
                    ["A->B,C", "B->D,E", "F->G,H", "H->I,J", "A->F"]),
    "emp_skill": (["emp_id,emp_name,dept_id", "dept_id,dept_name,manager_id",
                   "emp_id,skill_id,skill_level", "skill_id,skill_name"],
                  ["emp_id->emp_name,dept_id", "dept_id->dept_name,manager_id",
                   "emp_id,skill_id->skill_level", "skill_id->skill_name"]),
    "car_sales": (["serial_no,model,make,year", "model,make,body_style",
                   "serial_no,dealer_id,sale_date,price", "dealer_id,dealer_name,dealer_city"],
                  ["serial_no->model,make,year", "model->make,body_style",
                   "serial_no,dealer_id->sale_date,price", "dealer_id->dealer_name,dealer_city"]),
    "flights": (["flight_no,airline,departure_airport,arrival_airport,departure_time",
                 "flight_no,flight_date,gate,aircraft_id", "aircraft_id,aircraft_type,capacity"],
                ["flight_no->airline,departure_airport,arrival_airport,departure_time",
                 "flight_no,flight_date->gate,aircraft_id",
                 "aircraft_id->aircraft_type,capacity"]),
    "invoice": (["invoice_no,invoice_date,customer_id", "customer_id,customer_name,city",
                 "invoice_no,item_no,quantity", "item_no,description,unit_price"],
                ["invoice_no->invoice_date,customer_id", "customer_id->customer_name,city",
                 "invoice_no,item_no->quantity", "item_no->description,unit_price"]),
    "enrolment_lossy": (["student,course", "course,teacher", "student,teacher,grade"],
                        ["student,course->grade", "course->teacher"]),
    "projects": (["project_id,project_name,budget,manager", "manager,manager_phone",
                  "project_id,employee,role,hours"],
                 ["project_id->project_name,budget,manager", "manager->manager_phone",
                  "project_id,employee->role,hours"]),
    "schedule": (["Course,Section,Semester,Year,Room", "Room,Building,Capacity",
                  "Course,Title,Credits"],
                 ["Course,Section,Semester,Year->Room", "Room->Building,Capacity",
                  "Course->Title,Credits"]),
}


def write(path, schemas, deps):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(schemas) + "\n\n" + "".join(d + "\n" for d in deps))


def random_input(rng, names):
    """A decomposition of 2 to 6 schemas over the names, none of them all,
    and dependencies of 1 to 3 names on the left and 1 to 2 on the right,
    as exercises have."""
    schemas = []
    for _ in range(rng.randint(2, 6)):
        schemas.append(rng.sample(names, rng.randint(2, min(6, len(names) - 1))))
    held = sorted({n for s in schemas for n in s}, key=names.index)
    deps = []
    for _ in range(rng.randint(1, 2 * len(held))):
        left = rng.sample(held, rng.randint(1, min(3, len(held))))
        right = rng.sample(held, rng.randint(1, min(2, len(held))))
        deps.append(",".join(left) + "->" + ",".join(right))
    return [",".join(s) for s in schemas], deps


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    folder = argv[1]
    for sub in ("textbook", "generated", "greek"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    for name, (schemas, deps) in TEXTBOOK.items():
        write(os.path.join(folder, "textbook", name + ".txt"), schemas, deps)
    rng = random.Random(1)
    for k in range(60):
        names = ["X%d" % i for i in range(rng.randint(3, 14))]
        write(os.path.join(folder, "generated", "random_%02d.txt" % k), *random_input(rng, names))
    # Greek letters and others that pdflatex cannot set: each is printed as
    # [U+XXXX], nine signs wide.
    letters = "ΩΣΔΘΛΞΠΦΨΓαβγδεζηθλμπστφχψωЖЯ"
    for k in range(30):
        count = rng.randint(3, 10)
        names = ["%s%d" % (letters[(k + i) % len(letters)], i) for i in range(count)]
        write(os.path.join(folder, "greek", "greek_%02d.txt" % k), *random_input(rng, names))
    # Six names Omega0 to Omega7, two of them missing.
    write(os.path.join(folder, "greek", "omegas.txt"),
          ["Ω0,Ω1,Ω2", "Ω2,Ω3,Ω5", "Ω5,Ω7,Ω0"], ["Ω0->Ω1", "Ω2->Ω3,Ω5", "Ω5->Ω7"])


if __name__ == "__main__":
    main(sys.argv)
